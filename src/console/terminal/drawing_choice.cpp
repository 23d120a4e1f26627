// The one choice of how the graphics screen goes on a terminal.
#include "console/terminal/drawing_choice.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "console/screen.hpp"

namespace tervanok {

namespace {

// What a terminal that does not tell its pixels is taken to have when an image is forced on it:
// the cell of the old VGA text mode.
constexpr int GUESSED_CELL_WIDTH = 8;
constexpr int GUESSED_CELL_HEIGHT = 16;

constexpr std::array<std::pair<std::string_view, Drawing>, 4> NAMES = {{
    {"sixel", Drawing::Sixel},
    {"kitty", Drawing::Kitty},
    {"braille", Drawing::Braille},
    {"blocks", Drawing::Blocks},
}};

}  // namespace

ImageFit image_fit(const TerminalSize& given) {
  const TerminalSize size = clamped(given);
  ImageFit fit;
  fit.pixels_known = size.pixel_width > 0 && size.pixel_height > 0;
  fit.cell_width = fit.pixels_known ? size.pixel_width / size.columns : GUESSED_CELL_WIDTH;
  fit.cell_height = fit.pixels_known ? size.pixel_height / size.rows : GUESSED_CELL_HEIGHT;
  if (fit.cell_width == 0 || fit.cell_height == 0) return fit;
  // Whole cells only: what a terminal reports beyond them may be padding.
  fit.scale = std::min({fit.cell_width * size.columns / Screen::WIDTH,
                        fit.cell_height * size.rows / Screen::HEIGHT, MAX_IMAGE_SCALE});
  return fit;
}

Drawing choose_drawing(const TerminalTraits& traits, const TerminalSize& size) {
  if (traits.forced) return *traits.forced;
  const ImageFit fit = image_fit(size);
  const bool image_fits = fit.pixels_known && fit.scale >= 1;
  if (traits.sixel && image_fits) return Drawing::Sixel;
  if (traits.kitty && image_fits) return Drawing::Kitty;
  return traits.utf8 ? Drawing::Braille : Drawing::Blocks;
}

bool forced_drawing(const char* value, std::optional<Drawing>& forced) {
  forced.reset();
  const std::string_view name = value ? value : "";
  if (name.empty() || name == "auto") return true;
  for (const auto& [known, drawing] : NAMES) {
    if (name == known) {
      forced = drawing;
      return true;
    }
  }
  return false;
}

}  // namespace tervanok
