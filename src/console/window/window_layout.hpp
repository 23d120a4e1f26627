// Where the emulated screen's picture goes in the window, at the 4:3 shape of the old display.
#pragma once

namespace tervanok {

struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int scale_x = 1;  // window pixels for each pixel of the picture, across
  int scale_y = 1;  // and down
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The picture of the screen (image_width x image_height: 320 x 200 for the graphics, 640 x 200
// for 80 columns of text) filled a 4:3 tube. Here it is scaled by whole numbers, so that every
// emulated pixel is a block of the same size: the largest vertical scale that fits the window,
// with the horizontal scale that comes nearest to 4:3 at that height and also fits; where that
// one would not fit, a smaller vertical scale. The picture is centred; the rest is border.
PictureRect fit_picture(int image_width, int image_height, int output_width, int output_height);

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The window a run opens with on a desktop of the given free area: at the 4:3 shape of the old
// display, as large as both the text and the graphics picture allow at one vertical scale with
// a band for the status line below them, and with room to spare for the frame that the window
// manager adds.
WindowSize initial_window_size(int desktop_width, int desktop_height);

// The smallest window in which both pictures still fit at twice their height.
inline constexpr WindowSize MINIMUM_WINDOW_SIZE{640, 400};
// The smallest that a run opens with: that, at 4:3.
inline constexpr WindowSize SMALLEST_OPENING_SIZE{640, 480};

// Where a line of `characters` 8 x 8 glyphs goes: centred in the border below the picture, each
// glyph pixel a block of scale x scale. Scale 0 where the border has no room for it.
struct TextPlace {
  int x = 0;
  int y = 0;
  int scale = 0;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};
TextPlace place_status_line(const PictureRect& picture, int output_width, int output_height,
                            int characters);

}  // namespace tervanok
