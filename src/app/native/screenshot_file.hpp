// The PNG of --screenshot, as the native program makes it: its encoder found before the run, the
// file made after it.
#pragma once

#include <string>

#include "console/screen.hpp"

namespace tervanok {

// Empty when a screenshot can be made here; else the one line that says why not.
std::string screenshot_unavailable();

// The screen as the bytes of the PNG file of --screenshot, `scale` times as large at the old
// display's 4:3 shape. Throws std::runtime_error where it cannot be made, naming the picture's
// size where memory runs out for it.
std::string screenshot_png(const Screen& screen, int scale);

}  // namespace tervanok
