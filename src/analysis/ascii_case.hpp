// Words of the command line taken in either case: A to Z alone, whatever the locale says, since a
// file's ending or a material's name is ASCII.
#pragma once

#include <string>
#include <string_view>

namespace tervanok {

// The text with A to Z as a to z, and every other byte as it was.
inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

// Whether the text ends in `end` (written in lower case), in either case, after at least one byte
// of its own.
inline bool ends_in_any_case(std::string_view text, std::string_view end) {
  return text.size() > end.size() && ascii_lower(text.substr(text.size() - end.size())) == end;
}

}  // namespace tervanok
