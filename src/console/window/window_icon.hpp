// The program's icon, drawn for the size it is shown at: the window's own, and the menu's.
#pragma once

#include <cstdint>
#include <vector>

namespace tervanok {

// The icon at `size` x `size` pixels, row by row from the top, each pixel 0xAARRGGBB with its
// colour not premultiplied. Lines are whole pixels wide at every size, so that a 16-pixel icon
// stays sharp instead of being a shrunk picture.
std::vector<std::uint32_t> draw_icon(int size);

}  // namespace tervanok
