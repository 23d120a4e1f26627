// Fuzzes the profiles of --profile and the faces of --faces: any text is refused with a reason,
// or gives exactly the hundred digits, or the keys of one or two faces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/profile_spec.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tervanok::ParsedProfile profile = tervanok::parse_profile(text);
  if (profile.error.empty() == profile.digits.empty()) std::abort();
  if (profile.error.empty()) {
    if (profile.digits.size() != 100) std::abort();
    for (const char digit : profile.digits) {
      if (digit < '0' || digit > '9') std::abort();
    }
  }
  const tervanok::ParsedFaces faces = tervanok::parse_faces(text);
  if (faces.error.empty() == faces.keys.empty()) std::abort();
  if (faces.keys.size() > 4) std::abort();
  return 0;
}
