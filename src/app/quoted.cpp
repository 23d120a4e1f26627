// Outside text as a message repeats it: what a terminal would act on is written as an escape.
#include "app/quoted.hpp"

#include <cstdint>

namespace tervanok {

namespace {

constexpr std::uint32_t BYTE_ORDER_MARK = 0xFEFF;

// The length of the UTF-8 character that starts at `at`, and its code point; 0 where the bytes
// there are no character (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF,
// cut short).
std::size_t character_at(std::string_view text, std::size_t at, std::uint32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(at);
  std::size_t length = 0;
  std::uint32_t least = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    least = 0x10000;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at + i) & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code < least || surrogate || code > 0x10FFFF ? 0 : length;
}

void hex_escape(unsigned char byte, std::string& out) {
  constexpr const char* DIGITS = "0123456789ABCDEF";
  out += "\\x";
  out += DIGITS[byte >> 4];
  out += DIGITS[byte & 0x0F];
}

void escape_into(std::string_view text, bool double_backslash, std::string& out) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    std::uint32_t code = 0;
    const std::size_t length = character_at(text, at, code);
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    if (length == 0) {
      hex_escape(byte, out);
      ++at;
      continue;
    }
    if (control || code == BYTE_ORDER_MARK) {
      switch (code) {
        case 0x1B:
          out += "\\e";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\b':
          out += "\\b";
          break;
        default:
          for (std::size_t i = 0; i < length; ++i) {
            hex_escape(static_cast<unsigned char>(text[at + i]), out);
          }
      }
    } else if (code == '\\' && double_backslash) {
      out += "\\\\";
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
}

}  // namespace

std::string quoted_input(std::string_view text) {
  std::string out = "'";
  escape_into(text, true, out);
  out += '\'';
  return out;
}

std::string printable_line(std::string_view line) {
  std::string out;
  escape_into(line, false, out);
  return out;
}

}  // namespace tervanok
