// What the page's set-up gives the program as options rather than as keys.
#include "app/page/page_setup.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/profile_spec.hpp"

namespace tervanok {

namespace {
constexpr std::size_t SWEPT_NODES = 100;
}  // namespace

KeyRecord keys_beside_setup(const KeyRecord& keys, std::size_t face_keys, bool profile_typed) {
  std::size_t waited = 0;
  while (waited < keys.size() && !keys[waited].after_polls) ++waited;
  const std::size_t faces = std::min(face_keys, waited);
  KeyRecord rest(keys.begin() + static_cast<std::ptrdiff_t>(faces), keys.end());
  waited -= faces;
  if (profile_typed && waited >= SWEPT_NODES) {
    const auto end = rest.begin() + static_cast<std::ptrdiff_t>(waited);
    rest.erase(end - static_cast<std::ptrdiff_t>(SWEPT_NODES), end);
  }
  return rest;
}

}  // namespace tervanok

// The profile typed in the page's field, read as --profile reads it: its 100 digits, or the one
// line that says what is wrong with it, written at `out` with a NUL after it. Returns the length,
// negative for the line of a fault, or 0 when nothing fits in `room` bytes. It never waits, so
// the page may call it while the program sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE int tervanok_page_profile(const char* spec, char* out, int room) {
  try {
    const tervanok::ParsedProfile profile = tervanok::parse_profile(spec);
    const std::string& text = profile.error.empty() ? profile.digits : profile.error;
    if (room <= 0 || text.size() >= static_cast<std::size_t>(room)) return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    const int length = static_cast<int>(text.size());
    return profile.error.empty() ? length : -length;
  } catch (...) {
    return 0;
  }
}
