// The emulated screen as a picture of RGB pixels.
#include "console/screen_image.hpp"

#include "console/font.hpp"

namespace tervanok {

namespace {

Image render_graphics(const Screen& screen) {
  Image image{Screen::WIDTH, Screen::HEIGHT, {}};
  image.rgb.reserve(static_cast<std::size_t>(Screen::WIDTH * Screen::HEIGHT));
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) {
      image.rgb.push_back(
          CONSOLE_RGB[static_cast<std::size_t>(screen.palette(screen.pixel(x, y)))]);
    }
  }
  return image;
}

Image render_text(const Screen& screen) {
  const int columns = screen.columns();
  Image image{columns * Screen::GLYPH_SIZE, Screen::ROWS * Screen::GLYPH_SIZE, {}};
  image.rgb.resize(static_cast<std::size_t>(image.width * image.height));
  for (int row = 1; row <= Screen::ROWS; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.cell(row, column);
      const Glyph& glyph = glyph_for(cell.ch);
      for (int gy = 0; gy < Screen::GLYPH_SIZE; ++gy) {
        for (int gx = 0; gx < Screen::GLYPH_SIZE; ++gx) {
          const bool ink = (glyph[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1U;
          const int x = (column - 1) * Screen::GLYPH_SIZE + gx;
          const int y = (row - 1) * Screen::GLYPH_SIZE + gy;
          image.rgb[static_cast<std::size_t>(y * image.width + x)] =
              CONSOLE_RGB[ink ? cell.fg : cell.bg];
        }
      }
    }
  }
  return image;
}

}  // namespace

Image scale_to_display(const Image& image, int n) {
  if (n <= 1) return image;
  Image scaled{image.width * n, image.width * n * 3 / 4, {}};
  scaled.rgb.reserve(static_cast<std::size_t>(scaled.width * scaled.height));
  for (int y = 0; y < scaled.height; ++y) {
    const int source_y = y * image.height / scaled.height;
    for (int x = 0; x < scaled.width; ++x) scaled.rgb.push_back(image.at(x / n, source_y));
  }
  return scaled;
}

Image render_screen(const Screen& screen) {
  return screen.mode() == ScreenMode::Graphics ? render_graphics(screen) : render_text(screen);
}

}  // namespace tervanok
