// The graphics screen as one sixel image, pixel for pixel, through libsixel.
#pragma once

#include <string>

#include "console/screen.hpp"

namespace tervanok {

// The 320 x 200 pixels in the palette's colours, each drawn as `scale` x `scale` terminal pixels
// (the scale brought within 1 to MAX_IMAGE_SCALE); empty if libsixel fails.
std::string encode_sixel(const Screen& screen, int scale);

}  // namespace tervanok
