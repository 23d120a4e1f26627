// The emulated display: text cells, pixels, palette, cursor, text area, world window, lines.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tervanok {

enum class ScreenMode { Text, Graphics };

// How print_text ends: at the next print zone, right after the text, or on a new line.
enum class PrintEnd { NextZone, Stay, Newline };

// One character cell: the character and its console colours (0 to 15).
struct Cell {
  unsigned char ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A point in the coordinates that drawing takes: world coordinates under a world window,
// pixels otherwise.
struct Point {
  double x = 0.0;
  double y = 0.0;
};

// A pixel position; it may lie off the screen, since last_point keeps unclipped ends.
struct PixelPoint {
  long x = 0;
  long y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// The 16 console colours as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 16> CONSOLE_RGB = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Everything the user sees, as plain data. The console changes it exactly as its services are
// defined to; front ends only look at it. Rows and columns count from 1, pixels from 0.
//
// Text written in the graphics mode goes into the cells too (40 of them a row), so that a front
// end that cannot show pixels can still show the words.
class Screen {
 public:
  static constexpr int ROWS = 25;
  static constexpr int MAX_COLUMNS = 80;
  static constexpr int GRAPHICS_COLUMNS = 40;
  static constexpr int WIDTH = 320;
  static constexpr int HEIGHT = 200;
  static constexpr int GLYPH_SIZE = 8;
  static constexpr std::uint8_t DEFAULT_ATTRIBUTE = 3;

  // The display a run starts from: text, 80 columns, colour 7 on 0, cursor shown.
  Screen();

  // Mode 0 (text, width as it was) or mode 1 (graphics). Either clears the screen, hides the
  // cursor and gives back the whole text area; mode 1 also brings back its own palette and
  // drops any world window.
  void set_mode(ScreenMode mode);
  // 40 or 80 columns; a change clears the screen. Applies to the text mode.
  void set_text_width(int columns);
  void set_text_colours(int fg, int bg);
  void clear();
  void print_text(std::string_view text, PrintEnd end);
  void set_text_viewport(int top, int bottom);

  void set_palette(int attribute, int colour);
  void set_world_window(double x1, double y1, double x2, double y2);
  void draw_line(Point from, Point to, int attribute);
  void draw_line_to(Point to, int attribute);
  void draw_line_to(Point to) { draw_line_to(to, DEFAULT_ATTRIBUTE); }
  void set_point(Point at, int attribute);

  // Where a point lands: the world window's mapping, or the point itself rounded.
  PixelPoint to_pixel(Point at) const;

  ScreenMode mode() const { return mode_; }
  int columns() const { return mode_ == ScreenMode::Graphics ? GRAPHICS_COLUMNS : text_columns_; }
  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  bool cursor_visible() const { return cursor_visible_; }
  int viewport_top() const { return top_; }
  int viewport_bottom() const { return bottom_; }
  int text_fg() const { return fg_; }
  int text_bg() const { return bg_; }

  std::uint8_t pixel(int x, int y) const {
    return pixels_blank_ ? 0 : pixels_[static_cast<std::size_t>(y * WIDTH + x)];
  }
  int palette(int attribute) const { return palette_[static_cast<std::size_t>(attribute)]; }
  int border() const { return border_; }
  PixelPoint last_point() const { return last_point_; }
  bool has_world_window() const { return has_window_; }

  // Counts every change, so that a front end can tell when there is something new to show.
  std::uint64_t revision() const { return revision_; }

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * MAX_COLUMNS + (column - 1));
  }
  void put_char(unsigned char ch);
  void new_line();
  void scroll_up();
  void blank_cells(int row);
  void blank_row(int row);
  void paint_cell(int row, int column);
  // Makes the pixels ready to be drawn on: written out as 0 where they were only blank. Every
  // drawing calls it before its first pixel.
  void draw_on_pixels();
  void plot(long x, long y, std::uint8_t attribute);
  void line_pixels(PixelPoint from, PixelPoint to, std::uint8_t attribute);
  void changed() { ++revision_; }

  ScreenMode mode_ = ScreenMode::Text;
  int text_columns_ = 80;
  std::array<Cell, ROWS * MAX_COLUMNS> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool cursor_visible_ = true;
  int top_ = 1;
  int bottom_ = ROWS - 1;
  int fg_ = 7;
  int bg_ = 0;

  // While every pixel is 0, the pixels are only said to be: their 64 000 bytes are written
  // with the first drawing, so a screen that is never drawn on (a scripted run that ends at its
  // questions) never touches the memory they take. Read only when not blank.
  bool pixels_blank_ = true;
  std::array<std::uint8_t, WIDTH * HEIGHT> pixels_;
  std::array<int, 4> palette_{};
  int border_ = 0;
  bool has_window_ = false;
  double window_x1_ = 0.0;
  double window_y1_ = 0.0;
  double window_x2_ = 0.0;
  double window_y2_ = 0.0;
  PixelPoint last_point_{WIDTH / 2, HEIGHT / 2};

  std::uint64_t revision_ = 0;
};

}  // namespace tervanok
