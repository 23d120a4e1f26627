// A small file named on the command line (@FILE), read whole before the run starts.
#pragma once

#include <optional>
#include <string>

namespace tervanok {

// The text of the file, or nothing and one line in `why` naming the file and its fault. A file
// beyond a few megabytes is refused rather than read: no list of keys or profile is that long, and
// a device that never ends must not fill the memory.
std::optional<std::string> read_input_file(const std::string& path, std::string& why);

}  // namespace tervanok
