// The PNG of --screenshot, as the native program makes it: its encoder found before the run, the
// file made after it.
#pragma once

#include <string>

#include "console/screen_image.hpp"

namespace tervanok {

// Empty when a screenshot can be made here; else the one line that says why not.
std::string screenshot_unavailable();

// The picture as the bytes of a PNG file. Throws std::runtime_error where it cannot be made.
std::string encode_screenshot(const Image& image);

}  // namespace tervanok
