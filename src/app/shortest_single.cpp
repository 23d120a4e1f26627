// The shortest decimal that reads back as the same single, as the profile log writes it: by the
// standard library's to_chars where it has one for floats, else worked out in integers.
#include "app/shortest_single.hpp"

#include <charconv>

namespace tervanok {

char* write_shortest_single(char* out, float value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::to_chars(out, out + SHORTEST_SINGLE_MAX, value).ptr;
#else
  return write_shortest_single_in_integers(out, value);
#endif
}

std::string shortest_single(float value) {
  char text[SHORTEST_SINGLE_MAX];
  return std::string(text, write_shortest_single(text, value));
}

}  // namespace tervanok
