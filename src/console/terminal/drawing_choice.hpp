// The one choice of how the graphics screen goes on a terminal: pure, from what the terminal has
// said of itself, its size, and what the user forces.
#pragma once

#include <optional>
#include <string_view>

#include "console/terminal/terminal_traits.hpp"

namespace tervanok {

// The environment variable that forces a drawing, for terminals that misreport themselves.
inline constexpr const char* DRAWING_VARIABLE = "TERVANOK_GRAPHICS";

// An image of the 320 x 200 screen on the terminal's pixels: the largest whole scale that fits
// (0 when none does), and the size of a cell in pixels.
struct ImageFit {
  int scale = 0;
  int cell_width = 0;
  int cell_height = 0;
  bool pixels_known = false;  // false: the cell size is a guess, good only for a forced image
};
inline constexpr int MAX_IMAGE_SCALE = 16;
ImageFit image_fit(const TerminalSize& size);

// An image where the terminal has said that it draws one and its pixels hold the screen at least
// once (sixel before kitty), else braille, or one colour a cell where the terminal has no UTF-8.
// A forced drawing is taken as it is.
Drawing choose_drawing(const TerminalTraits& traits, const TerminalSize& size);

// The value of DRAWING_VARIABLE: "sixel", "kitty", "braille" or "blocks" force that drawing;
// unset, empty or "auto" force none. False for anything else.
bool forced_drawing(const char* value, std::optional<Drawing>& forced);

}  // namespace tervanok
