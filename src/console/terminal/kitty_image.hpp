// The graphics screen as one image of the kitty graphics protocol: a PNG, pixel for pixel.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace tervanok {

// Asks whether the terminal has the protocol: a one-pixel image to be checked and not kept, as
// image 31. A terminal that has it answers "i=31;OK"; one that has not says nothing.
inline constexpr std::string_view KITTY_QUERY = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";

// The 320 x 200 pixels, each as `scale` x `scale` terminal pixels (the scale brought within 1 to
// MAX_IMAGE_SCALE), as image 1 placed at the cursor without moving it. Sent again, it takes the
// place of the one before. Empty if the PNG cannot be made.
std::string encode_kitty(const Screen& screen, int scale);

// Takes image 1 off the terminal and out of its memory.
inline constexpr std::string_view KITTY_DELETE = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

}  // namespace tervanok
