// The web page's program on a front end: what the page's main runs.
#pragma once

#include "console/frontend.hpp"

namespace tervanok {

// Runs the program as the page's query asks (argv as main has it) and tells the page how it
// ended: its own end, or one line for a bad query or anything unexpected. Never throws.
int page_program(Frontend& frontend, int argc, char** argv);

}  // namespace tervanok
