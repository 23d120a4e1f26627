// The keys of --keys: plain characters and the escapes \\ \e \r \t \b \xHH.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.hpp"

namespace tervanok {

struct KeyScript {
  std::vector<Key> keys;
  std::string error;  // empty when the script is good
};

// Every byte is a key, but for the escapes; \x00 and the byte after it (itself possibly an
// escape) make one extended key, so "\x00H" is the Up arrow.
KeyScript parse_key_script(std::string_view text);

}  // namespace tervanok
