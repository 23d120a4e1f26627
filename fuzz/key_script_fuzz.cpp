// Fuzzes the parser of --keys: any text is either refused with a reason or gives keys, and those
// keys written as a key log read back as the same keys at the same places.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/key_script.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tervanok::KeyScript script = tervanok::parse_key_script(text);
  // An escape is never shorter than the key it makes, and a refused script gives no keys.
  if (script.keys.size() > size) std::abort();
  if (!script.error.empty() && !script.keys.empty()) std::abort();
  for (const tervanok::PlacedKey& typed : script.keys) {
    if (typed.key.empty()) std::abort();
  }
  const tervanok::KeyScript again =
      tervanok::parse_key_file(tervanok::key_script_text(script.keys));
  if (!again.error.empty() || again.keys != script.keys) std::abort();
  return 0;
}
