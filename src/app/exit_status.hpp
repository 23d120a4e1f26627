// What each end of a run means outside it: the exit status, the page's word for it, and the line
// that standard error gets once the display is put back.
#pragma once

#include <string_view>

#include "console/program_end.hpp"

namespace tervanok {

// The status the program exits with: 128 + n for signal n.
int exit_status(const ProgramEnd& end);

// One word for the page, as page.js knows the ends.
std::string_view end_name(EndReason reason);

// The line said after a native run has ended this way; empty when the end speaks for itself.
std::string_view end_line(EndReason reason);

}  // namespace tervanok
