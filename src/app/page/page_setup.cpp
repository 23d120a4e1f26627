// What the page's set-up gives the program as options rather than as keys.
#include "app/page/page_setup.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/profile_spec.hpp"

namespace tervanok {

KeyRecord keys_beside_setup(const KeyRecord& keys, std::size_t face_keys, bool profile_typed) {
  std::size_t waited = 0;
  for (const PlacedKey& typed : keys) {
    if (typed.after_polls) break;
    ++waited;
  }
  const std::size_t faces = std::min(face_keys, waited);
  // The profile's digits are the last of the keys a wait took, where the sweep has taken them.
  const bool swept = profile_typed && waited - faces >= SWEPT_NODES;
  const std::size_t profile_from = swept ? waited - SWEPT_NODES : waited;
  KeyRecord rest;
  std::size_t at = 0;
  for (const PlacedKey& typed : keys) {
    if (at >= faces && (at < profile_from || at >= waited)) rest.push_back(typed);
    ++at;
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
