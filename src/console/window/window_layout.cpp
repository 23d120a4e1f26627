// Where the emulated screen's picture goes in the window, at the 4:3 shape of the old display.
#include "console/window/window_layout.hpp"

#include <algorithm>
#include <cmath>

namespace tervanok {

namespace {

// The horizontal scale that comes nearest to 4:3 at a vertical scale, nearness measured as a
// ratio, so that 20 % too wide and 20 % too narrow weigh the same.
int nearest_scale_x(int image_width, int image_height, int scale_y) {
  const double exact = 4.0 / 3.0 * image_height * scale_y / image_width;
  const int below = std::max(1, static_cast<int>(std::floor(exact)));
  const int above = below + 1;
  return exact * exact > static_cast<double>(below) * above ? above : below;
}

}  // namespace

PictureRect fit_picture(int image_width, int image_height, int output_width, int output_height) {
  PictureRect rect;
  for (int scale_y = std::max(1, output_height / image_height); scale_y >= 1; --scale_y) {
    const int scale_x = nearest_scale_x(image_width, image_height, scale_y);
    rect = {0, 0, image_width * scale_x, image_height * scale_y, scale_x, scale_y};
    if (rect.width <= output_width && rect.height <= output_height) break;
  }
  // A window too small for any scale shows the smallest picture, cut evenly on both sides.
  rect.x = (output_width - rect.width) / 2;
  rect.y = (output_height - rect.height) / 2;
  return rect;
}

WindowSize initial_window_size(int desktop_width, int desktop_height) {
  // Room for the title bar and the frame, which the desktop's free area does not count: enough
  // that a 1920 x 1080 desktop with a panel still opens the 1280 x 960 window.
  const int room_width = desktop_width - 16;
  const int room_height = desktop_height - 32;
  WindowSize size = SMALLEST_OPENING_SIZE;
  for (int scale_y = 2;; ++scale_y) {
    const int width = std::max(320 * nearest_scale_x(320, 200, scale_y),
                               640 * nearest_scale_x(640, 200, scale_y));
    // The 4:3 shape around both pictures, with a band above and below for the status line.
    const int least_height = std::max((3 * width + 3) / 4, 200 * scale_y + 2 * 8 * scale_y);
    const int height = (least_height + 2) / 3 * 3;
    const WindowSize opening{height / 3 * 4, height};
    if (opening.width > room_width || opening.height > room_height) break;
    size = opening;
  }
  return size;
}

TextPlace place_status_line(const PictureRect& picture, int output_width, int output_height,
                            int characters) {
  if (characters <= 0) return {};
  const int band_top = std::max(0, picture.y + picture.height);
  const int band = output_height - band_top;
  // The line's pixels as large as the picture's, but never crowding the band or the window's width.
  const int scale = std::min({picture.scale_y, band / 10, output_width / (characters * 8)});
  if (scale < 1) return {};
  return {(output_width - characters * 8 * scale) / 2, band_top + (band - 8 * scale) / 2, scale};
}

}  // namespace tervanok
