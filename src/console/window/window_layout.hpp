// Where everything goes in the window: the emulated screen at the 4:3 shape of the old display,
// and around it, at one size of text, the scales, the faces, the status line and its buttons.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/pace_controls.hpp"
#include "console/screen_image.hpp"

namespace tervanok {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool contains(int px, int py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The text around the picture: the 8 x 8 glyphs with each of their pixels a block of
// scale_x x scale_y window pixels, a little taller than wide, as the old display's text was.
struct TextSize {
  int scale_x = 1;
  int scale_y = 1;
  int cell_width() const { return 8 * scale_x; }
  int cell_height() const { return 8 * scale_y; }
  // From one row of lines to the next: a quarter of a glyph between them.
  int line_pitch() const { return cell_height() + cell_height() / 4; }
  friend bool operator==(const TextSize&, const TextSize&) = default;
};

// The window's parts at one size of the window. The picture's place is the same for the text
// screen and the graphics screen, so that nothing jumps when the plot comes up; the text has one
// size for every line, whatever it says, its letters at least 2.5 % of the window's height
// (readable from the back of a room), so that it never changes from batch to batch.
struct WindowLayout {
  TextSize text;
  int gap = 0;   // between the picture and the text around it
  Rect picture;  // the emulated screen, at 4:3
  Rect faces;    // the row above the picture, for what each face is
  Rect nodes;    // the row below it, for the node scale
  Rect band;     // below that, to the window's foot: the status line and its buttons
  int status_rows = 2;
};

WindowLayout lay_out_window(int width, int height);

// The picture of the screen, resampled to the picture's rectangle: each emulated pixel a block,
// and where the blocks of a size that is not a whole number of window pixels meet, the window
// pixel they share takes each in proportion to how much of it each covers. So the blocks keep
// their edges, every line of the plot keeps its width within a pixel, and the picture has the
// 4:3 shape at any size.
Image resample_picture(const Image& picture, int width, int height);

// Where a screen pixel's centre falls in the window, across and down.
int window_x_of(const WindowLayout& layout, int screen_width, int column);
int window_y_of(const WindowLayout& layout, int screen_height, int row);

// The window's lines are written as glyph codes, one byte a glyph: ASCII, and the two characters
// of ours beyond it at their places in the old PC's character set.
inline constexpr char MIDDLE_DOT_CODE = '\xFA';
inline constexpr char DEGREE_CODE = '\xF8';

// A line of glyph codes broken into rows of at most `columns`: after the " · " between its parts
// where one falls in a row, else at a space, else where the row is full. At most `max_rows`
// rows; what does not fit is left out.
std::vector<std::string> wrap_text(std::string_view text, int columns, int max_rows);

// The buttons' places at the right of the band's first row, and the note's below them; the
// status line then has the band's width less theirs. All empty where the band has no room.
struct BandParts {
  std::array<Rect, 4> buttons{};
  Rect note;
  Rect status;  // the rows of the status line
};
BandParts lay_out_band(const WindowLayout& layout, bool with_buttons);

struct WindowSize {
  int width = 0;
  int height = 0;
};

// The window a run opens with on a desktop of the given free area: at the 4:3 shape of the old
// display, as large as the desktop allows in steps that keep the picture's rows whole, with room
// to spare for the frame that the window manager adds.
WindowSize initial_window_size(int desktop_width, int desktop_height);

// The smallest window in which the picture and its text still fit.
inline constexpr WindowSize MINIMUM_WINDOW_SIZE{640, 400};
// The smallest that a run opens with: that, at 4:3.
inline constexpr WindowSize SMALLEST_OPENING_SIZE{640, 480};

}  // namespace tervanok
