// Fuzzes the terminal's key decoder: however the bytes are split into reads, the keys are the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.hpp"

namespace {

using tervanok::Key;
using tervanok::KeyDecoder;

// Feeds the bytes in reads that end at the given places, all at the same moment, then waits out
// whatever is left.
std::vector<Key> decode(std::string_view bytes, const std::vector<std::size_t>& cuts) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    decoder.feed(bytes.substr(from, cut - from), KeyDecoder::Millis(0), keys);
    from = cut;
  }
  decoder.feed(bytes.substr(from), KeyDecoder::Millis(0), keys);
  decoder.idle(KeyDecoder::ESC_WAIT, keys);
  if (decoder.deadline().has_value()) std::abort();  // nothing may wait for ever
  return keys;
}

}  // namespace

// The first byte says how many cuts follow (up to 7), each cut one byte; the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t cut_count = data[0] % 8;
  if (size < 1 + cut_count) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1 + cut_count),
                               size - 1 - cut_count);
  std::vector<std::size_t> cuts;
  for (std::size_t i = 0; i < cut_count; ++i) {
    const std::size_t cut = bytes.empty() ? 0 : data[1 + i] % (bytes.size() + 1);
    if (cuts.empty() || cut >= cuts.back()) cuts.push_back(cut);
  }
  const std::vector<Key> whole = decode(bytes, {});
  if (whole.size() > bytes.size()) std::abort();  // never more keys than bytes
  for (const Key key : whole) {
    if (key.empty()) std::abort();
  }
  if (decode(bytes, cuts) != whole) std::abort();
  return 0;
}
