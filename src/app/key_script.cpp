// The keys of --keys: plain characters and the escapes \\ \e \r \t \b \xHH.
#include "app/key_script.hpp"

#include <optional>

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
      error = std::string("unknown escape '\\") + e + "'";
      return std::nullopt;
  }
}

}  // namespace

KeyScript parse_key_script(std::string_view text) {
  KeyScript script;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::optional<unsigned char> byte = next_byte(text, at, script.error);
    if (!byte) return KeyScript{{}, script.error};
    // A NUL escape is how an extended key is written: it takes the next byte as its scan code.
    if (*byte == 0) {
      if (at == text.size()) return KeyScript{{}, "'\\x00' must be followed by a scan code"};
      const std::optional<unsigned char> scan = next_byte(text, at, script.error);
      if (!scan) return KeyScript{{}, script.error};
      script.keys.push_back(Key::extended(*scan));
    } else {
      script.keys.push_back(Key::character(*byte));
    }
  }
  return script;
}

}  // namespace tervanok
