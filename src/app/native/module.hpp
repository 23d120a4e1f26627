// Parts of the program that live in modules of their own (the window, the terminal, the charts),
// opened only when a run uses them, so that a run without them loads none of their libraries.
#pragma once

#include <memory>
#include <string>

#include "console/frontend.hpp"

namespace tervanok {

// The address of `entry` in the module `file` (tervanok-window.so, say) from the program's own
// module folder, or null and one line in `why`. A module once opened stays for the process: what
// its code made must outlive every use of it.
void* module_entry(const char* file, const char* entry, std::string& why);

// A front end from its module, started through its entry and handed `start`: null, and one line
// in `why`, when the module cannot be opened or the front end cannot start.
std::unique_ptr<Frontend> start_frontend_module(const char* file, const char* entry,
                                                const FrontendStart& start, std::string& why);

}  // namespace tervanok
