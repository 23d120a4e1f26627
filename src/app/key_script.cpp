// The keys of --keys: plain characters, the escapes \\ \e \r \t \b \xHH, and \{N} for keys that
// come only once the batches have run N steps.
#include "app/key_script.hpp"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>

#include "app/quoted.hpp"

namespace tervanok {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one byte of the script at `at`, escape or not, and moves past it.
std::optional<unsigned char> next_byte(std::string_view text, std::size_t& at, std::string& error) {
  const char c = text[at++];
  if (c != '\\') return static_cast<unsigned char>(c);
  if (at == text.size()) {
    error = "a lone '\\' at the end";
    return std::nullopt;
  }
  const char e = text[at++];
  switch (e) {
    case '\\':
      return static_cast<unsigned char>('\\');
    case 'e':
      return static_cast<unsigned char>(27);
    case 'r':
      return static_cast<unsigned char>(13);
    case 't':
      return static_cast<unsigned char>(9);
    case 'b':
      return static_cast<unsigned char>(8);
    case 'x': {
      const int high = at < text.size() ? hex_digit(text[at]) : -1;
      const int low = at + 1 < text.size() ? hex_digit(text[at + 1]) : -1;
      if (high < 0 || low < 0) {
        error = "'\\x' wants two hexadecimal digits, as in \\x1b";
        return std::nullopt;
      }
      at += 2;
      return static_cast<unsigned char>(high * 16 + low);
    }
    default:
      error = "unknown escape '\\" + printable_line(std::string(1, e)) + "'";
      return std::nullopt;
  }
}

// The N of a \{N} whose backslash stands at `at`; moves past its closing brace.
std::optional<std::uint64_t> place_mark(std::string_view text, std::size_t& at,
                                        std::string& error) {
  const std::size_t close = text.find('}', at);
  const std::string_view digits =
      close == std::string_view::npos ? text.substr(at + 2) : text.substr(at + 2, close - at - 2);
  std::uint64_t steps = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, fault] = std::from_chars(digits.data(), end, steps);
  if (close == std::string_view::npos || digits.empty() || fault != std::errc{} || stop != end) {
    error = "'\\{' wants a number of steps and '}', as in \\{120}";
    return std::nullopt;
  }
  at = close + 1;
  return steps;
}

void escape_byte(unsigned char byte, std::string& out) {
  static constexpr char HEX[] = "0123456789abcdef";
  switch (byte) {
    case '\\':
      out += "\\\\";
      return;
    case 27:
      out += "\\e";
      return;
    case 13:
      out += "\\r";
      return;
    case 9:
      out += "\\t";
      return;
    case 8:
      out += "\\b";
      return;
    default:
      break;
  }
  // A space is written out too, so that a stop key at the end of a line can be seen.
  if (byte > ' ' && byte < 127) {
    out.push_back(static_cast<char>(byte));
  } else {
    out += "\\x";
    out.push_back(HEX[byte >> 4]);
    out.push_back(HEX[byte & 15]);
  }
}

}  // namespace

KeyScript parse_key_script(std::string_view text) {
  KeyScript script;
  script.keys.reserve(text.size());
  std::optional<std::uint64_t> place;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 2, "\\{") == 0) {
      const std::optional<std::uint64_t> mark = place_mark(text, at, script.error);
      if (!mark) return KeyScript{{}, script.error};
      if (place && *mark < *place) {
        return KeyScript{{},
                         "\\{" + std::to_string(*mark) + "} comes after \\{" +
                             std::to_string(*place) + "}: the steps must not go back"};
      }
      place = mark;
      continue;
    }
    const std::optional<unsigned char> byte = next_byte(text, at, script.error);
    if (!byte) return KeyScript{{}, script.error};
    // A NUL escape is how an extended key is written: it takes the next byte as its scan code.
    if (*byte == 0) {
      if (at == text.size()) return KeyScript{{}, "'\\x00' must be followed by a scan code"};
      const std::optional<unsigned char> scan = next_byte(text, at, script.error);
      if (!scan) return KeyScript{{}, script.error};
      script.keys.emplace_back(Key::extended(*scan), place);
    } else {
      script.keys.emplace_back(Key::character(*byte), place);
    }
  }
  return script;
}

KeyScript parse_key_file(std::string text) {
  // The line ends go in place: a script of millions of keys is not copied for them.
  std::size_t kept = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') continue;
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') continue;
    text[kept++] = text[at];
  }
  text.resize(kept);
  return parse_key_script(text);
}

std::string key_script_text(const KeyRecord& keys) {
  // A key with a place waits for it whatever stands before it in the list, so the keys without
  // one come first and every mark stays ahead of the one after it.
  const std::vector<KeyRecord::Run>& runs = keys.runs();
  std::vector<std::size_t> order(runs.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto first_placed = std::stable_partition(
      order.begin(), order.end(), [&runs](std::size_t run) { return !runs[run].after_polls; });
  std::stable_sort(first_placed, order.end(), [&runs](std::size_t a, std::size_t b) {
    return runs[a].after_polls < runs[b].after_polls;
  });

  std::string out;
  out.reserve(keys.size() + keys.size() / 8);
  std::optional<std::uint64_t> place;
  for (const std::size_t run : order) {
    if (runs[run].after_polls != place) {
      if (!out.empty()) out.push_back('\n');
      place = runs[run].after_polls;
      out += "\\{" + std::to_string(*place) + "}";
    }
    for (std::size_t at = runs[run].from; at < keys.run_end(run); ++at) {
      const Key key = keys.key(at);
      // A lone NUL cannot be written, but the program takes it as it takes the extended key 0.
      if (key.is_extended() || key.code() == 0) out += "\\x00";
      escape_byte(key.code(), out);
    }
  }
  if (!out.empty()) out.push_back('\n');
  return out;
}

}  // namespace tervanok
