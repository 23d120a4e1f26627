// The emulated display: text cells, pixels, palette, cursor, text area, world window, lines.
#include "console/screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/font.hpp"
#include "geometry/segment_clip.hpp"

namespace tervanok {

namespace {

constexpr int ZONE_WIDTH = 14;
// The palette that mode 1 comes up with, before a program sets its own.
constexpr std::array<int, 4> GRAPHICS_PALETTE = {0, 3, 5, 7};
// Pixel positions are kept well inside long even for absurd world coordinates.
constexpr double PIXEL_LIMIT = 16777216.0;

long round_to_pixel(double v) {
  v = std::nearbyint(v);
  if (!(v > -PIXEL_LIMIT)) return static_cast<long>(-PIXEL_LIMIT);  // also catches NaN
  if (v > PIXEL_LIMIT) return static_cast<long>(PIXEL_LIMIT);
  return static_cast<long>(v);
}

}  // namespace

Screen::Screen() { cells_.fill(Cell{' ', 7, 0}); }

void Screen::set_mode(ScreenMode mode) {
  mode_ = mode;
  cursor_visible_ = false;
  top_ = 1;
  bottom_ = ROWS - 1;
  if (mode == ScreenMode::Graphics) {
    palette_ = GRAPHICS_PALETTE;
    border_ = palette_[0];
    has_window_ = false;
  }
  clear();
}

void Screen::set_text_width(int columns) {
  if (columns == text_columns_) return;
  text_columns_ = columns;
  if (mode_ == ScreenMode::Text) clear();
}

void Screen::set_text_colours(int fg, int bg) {
  fg_ = fg;
  bg_ = bg;
  changed();
}

void Screen::clear() {
  // The cells only: the pixels are blanked whole below, so no glyph need be painted first.
  for (int row = 1; row <= ROWS; ++row) blank_cells(row);
  if (mode_ == ScreenMode::Graphics) {
    pixels_blank_ = true;
    last_point_ = PixelPoint{WIDTH / 2, HEIGHT / 2};
  }
  cursor_row_ = top_;
  cursor_column_ = 1;
  changed();
}

void Screen::print_text(std::string_view text, PrintEnd end) {
  const int rest = columns() - cursor_column_ + 1;
  if (!text.empty() && static_cast<int>(text.size()) > rest && cursor_column_ > 1) new_line();
  for (const char ch : text) put_char(static_cast<unsigned char>(ch));
  switch (end) {
    case PrintEnd::Stay:
      break;
    case PrintEnd::Newline:
      new_line();
      break;
    case PrintEnd::NextZone: {
      const int zone = ((cursor_column_ - 1) / ZONE_WIDTH + 1) * ZONE_WIDTH + 1;
      if (columns() - zone + 1 < ZONE_WIDTH) {
        new_line();
      } else {
        while (cursor_column_ < zone) put_char(' ');
      }
      break;
    }
  }
  changed();
}

void Screen::set_text_viewport(int top, int bottom) {
  top_ = top;
  bottom_ = bottom;
  cursor_row_ = top;
  cursor_column_ = 1;
  changed();
}

void Screen::put_char(unsigned char ch) {
  if (cursor_column_ > columns()) new_line();
  Cell& cell = cells_[index(cursor_row_, cursor_column_)];
  if (mode_ == ScreenMode::Graphics) {
    cell = Cell{ch, DEFAULT_ATTRIBUTE, 0};
  } else {
    cell = Cell{ch, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_)};
  }
  paint_cell(cursor_row_, cursor_column_);
  ++cursor_column_;
}

void Screen::new_line() {
  cursor_column_ = 1;
  if (cursor_row_ >= bottom_) {
    scroll_up();
  } else {
    ++cursor_row_;
  }
}

void Screen::scroll_up() {
  for (int row = top_; row < bottom_; ++row) {
    std::copy_n(&cells_[index(row + 1, 1)], MAX_COLUMNS, &cells_[index(row, 1)]);
    if (mode_ == ScreenMode::Graphics && !pixels_blank_) {
      const auto band = [&](int r) {
        return pixels_.begin() + static_cast<std::ptrdiff_t>((r - 1) * GLYPH_SIZE * WIDTH);
      };
      std::copy_n(band(row + 1), GLYPH_SIZE * WIDTH, band(row));
    }
  }
  blank_row(bottom_);
}

void Screen::blank_cells(int row) {
  const Cell blank = mode_ == ScreenMode::Graphics ? Cell{' ', DEFAULT_ATTRIBUTE, 0}
                                                   : Cell{' ', static_cast<std::uint8_t>(fg_),
                                                          static_cast<std::uint8_t>(bg_)};
  std::fill_n(&cells_[index(row, 1)], MAX_COLUMNS, blank);
}

void Screen::blank_row(int row) {
  blank_cells(row);
  if (mode_ == ScreenMode::Graphics) {
    for (int column = 1; column <= GRAPHICS_COLUMNS; ++column) paint_cell(row, column);
  }
}

void Screen::paint_cell(int row, int column) {
  if (mode_ != ScreenMode::Graphics) return;
  draw_on_pixels();
  const Glyph& glyph = glyph_for(cells_[index(row, column)].ch);
  for (int gy = 0; gy < GLYPH_SIZE; ++gy) {
    const unsigned bits = glyph[static_cast<std::size_t>(gy)];
    for (int gx = 0; gx < GLYPH_SIZE; ++gx) {
      const bool ink = (bits >> (7 - gx)) & 1U;
      const int x = (column - 1) * GLYPH_SIZE + gx;
      const int y = (row - 1) * GLYPH_SIZE + gy;
      pixels_[static_cast<std::size_t>(y * WIDTH + x)] = ink ? DEFAULT_ATTRIBUTE : 0;
    }
  }
}

void Screen::set_palette(int attribute, int colour) {
  palette_[static_cast<std::size_t>(attribute)] = colour;
  if (attribute == 0) border_ = colour;
  changed();
}

void Screen::set_world_window(double x1, double y1, double x2, double y2) {
  has_window_ = true;
  window_x1_ = x1;
  window_y1_ = y1;
  window_x2_ = x2;
  window_y2_ = y2;
}

PixelPoint Screen::to_pixel(Point at) const {
  if (!has_window_) return PixelPoint{round_to_pixel(at.x), round_to_pixel(at.y)};
  const double column = (at.x - window_x1_) * (WIDTH - 1) / (window_x2_ - window_x1_);
  const double row = (window_y2_ - at.y) * (HEIGHT - 1) / (window_y2_ - window_y1_);
  return PixelPoint{round_to_pixel(column), round_to_pixel(row)};
}

void Screen::draw_line(Point from, Point to, int attribute) {
  const PixelPoint end = to_pixel(to);
  line_pixels(to_pixel(from), end, static_cast<std::uint8_t>(attribute));
  last_point_ = end;
  changed();
}

void Screen::draw_line_to(Point to, int attribute) {
  const PixelPoint end = to_pixel(to);
  line_pixels(last_point_, end, static_cast<std::uint8_t>(attribute));
  last_point_ = end;
  changed();
}

void Screen::set_point(Point at, int attribute) {
  last_point_ = to_pixel(at);
  draw_on_pixels();
  plot(last_point_.x, last_point_.y, static_cast<std::uint8_t>(attribute));
  changed();
}

void Screen::plot(long x, long y, std::uint8_t attribute) {
  if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT) return;
  pixels_[static_cast<std::size_t>(y * WIDTH + x)] = attribute;
}

void Screen::draw_on_pixels() {
  if (!pixels_blank_) return;
  pixels_.fill(0);
  pixels_blank_ = false;
}

void Screen::line_pixels(PixelPoint from, PixelPoint to, std::uint8_t attribute) {
  const auto inside = [](PixelPoint p) {
    return p.x >= 0 && p.x < WIDTH && p.y >= 0 && p.y < HEIGHT;
  };
  if (!inside(from) || !inside(to)) {
    // Only the part on the screen is walked, so a line far off the edge costs nothing.
    double x0 = static_cast<double>(from.x);
    double y0 = static_cast<double>(from.y);
    double x1 = static_cast<double>(to.x);
    double y1 = static_cast<double>(to.y);
    if (!clip_segment(x0, y0, x1, y1, Box{0, WIDTH - 1, 0, HEIGHT - 1})) return;
    from = PixelPoint{round_to_pixel(x0), round_to_pixel(y0)};
    to = PixelPoint{round_to_pixel(x1), round_to_pixel(y1)};
  }
  draw_on_pixels();
  const long dx = std::labs(to.x - from.x);
  const long dy = -std::labs(to.y - from.y);
  const long sx = from.x < to.x ? 1 : -1;
  const long sy = from.y < to.y ? 1 : -1;
  long err = dx + dy;
  long x = from.x;
  long y = from.y;
  for (;;) {
    plot(x, y, attribute);
    if (x == to.x && y == to.y) break;
    const long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace tervanok
