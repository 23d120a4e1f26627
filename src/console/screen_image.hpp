// The emulated screen as a picture of RGB pixels, for screenshots and for front ends that show
// pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "console/screen.hpp"

namespace tervanok {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB, row by row from the top
  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// The graphics mode as 320 x 200 pixels in the palette's colours; the text mode as 8 x 8 pixels
// a character (640 x 200 at 80 columns, 320 x 200 at 40).
Image render_screen(const Screen& screen);

// The picture n times as wide and, with nearest-neighbour rows, as tall as the 4:3 shape of the
// old display asks (320 x 200 at n = 2 becomes 640 x 480). n = 1 leaves it as it is.
Image scale_to_display(const Image& image, int n);

}  // namespace tervanok
