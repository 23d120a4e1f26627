// The process around the run: its standard descriptors and signals at start, its standard
// streams at exit.
#pragma once

#include <string>
#include <string_view>

namespace tervanok {

// Makes descriptors 0, 1 and 2 exist before any file is opened, so that no output file can take
// one of their numbers and receive the program's messages; makes a closed pipe and a file-size
// limit errors that a write reports rather than deaths. False where not even /dev/null opens.
bool prepare_process();

// Writes `text` on standard output at once; 1 with a line on standard error where it cannot.
int print_on_standard_output(const std::string& text);

// Writes `line` and a line end on standard error. A write error there is found at exit.
void print_on_standard_error(std::string_view line);

// Flushes standard output and checks both standard streams, as careful command-line tools do at
// exit: a write error on either turns `status` into 1, with a line on standard error where
// standard output failed.
int finish_standard_streams(int status);

}  // namespace tervanok
