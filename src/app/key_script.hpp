// The keys of --keys: plain characters, the escapes \\ \e \r \t \b \xHH, and \{N} for keys that
// come only once the batches have run N steps.
#pragma once

#include <string>
#include <string_view>

#include "console/key_record.hpp"

namespace tervanok {

struct KeyScript {
  KeyRecord keys;
  std::string error;  // empty when the script is good
};

// Every byte is a key, but for the escapes; \x00 and the byte after it (itself possibly an
// escape) make one extended key, so "\x00H" is the Up arrow. After \{N} the keys wait for the
// poll before step N+1 of the batches: \{0} is the first poll, where a key typed ahead stops the
// run before any step.
KeyScript parse_key_script(std::string_view text);

// The same, read from a file: its line ends are not keys (write \r for Enter, \x0a for Ctrl+J),
// so a file may be broken into lines and end with one.
KeyScript parse_key_file(std::string text);

// The keys as a script that parse_key_file reads back as the same keys at the same places: the
// keys without a place on the first line, then a line for each place with its keys.
std::string key_script_text(const KeyRecord& keys);

}  // namespace tervanok
