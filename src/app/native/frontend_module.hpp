// Front ends that live in modules of their own, opened when a run chooses them.
#pragma once

#include <memory>
#include <string>

#include "console/frontend.hpp"

namespace tervanok {

// Opens the module `file` (tervanok-window.so, say) from the program's own module folder and
// starts the front end through its entry `entry`, handing it `start`. Null, and one line in `why`,
// when the module cannot be opened or the front end cannot start. A module once opened stays for
// the process: the front end's code must outlive every object it made.
std::unique_ptr<Frontend> start_frontend_module(const char* file, const char* entry,
                                                const FrontendStart& start, std::string& why);

}  // namespace tervanok
