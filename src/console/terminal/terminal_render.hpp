// The emulated screen as terminal cells, and the bytes that take a terminal from one picture of
// cells to the next.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.hpp"

namespace tervanok {

enum class ColourDepth : std::uint8_t { Mono, Ansi16, Palette256, TrueColour };

// What a terminal can do, as far as drawing goes.
struct TerminalTraits {
  bool addressable = true;  // false: a dumb terminal, which gets the screen as lines of text
  ColourDepth colours = ColourDepth::Ansi16;
  bool utf8 = true;
  bool sixel = false;
};

// From TERM, COLORTERM and the locale (LC_ALL, LC_CTYPE, LANG); null for a variable not set. Sixel
// is never guessed from names: only the terminal's own answer says so.
TerminalTraits traits_from_environment(const char* term, const char* colorterm, const char* lc_all,
                                       const char* lc_ctype, const char* lang);

// Whether the terminal can show the graphics screen at all: it needs cursor addressing and colour.
bool shows_graphics(const TerminalTraits& traits);

struct TerminalSize {
  int columns = 80;
  int rows = 24;
  int pixel_width = 0;  // 0 when the terminal does not say
  int pixel_height = 0;
};

enum class LayoutKind : std::uint8_t {
  Text,      // the text cells as characters
  Blocks,    // the pixels as half blocks, two a cell
  Sixel,     // the pixels as one sixel image
  TooSmall,  // a plain message instead
  Lines,     // a dumb terminal: changed rows as lines of text
};

// Where and how the screen goes on the terminal.
struct Layout {
  LayoutKind kind = LayoutKind::TooSmall;
  int left = 0;  // the first terminal cell taken, from 0
  int top = 0;
  int columns = 0;  // terminal cells taken
  int rows = 0;
  int scale = 1;  // sixel: terminal pixels a screen pixel, each way
  friend bool operator==(const Layout&, const Layout&) = default;
};

// The largest way of showing the screen that fits: for the graphics screen a sixel image where
// the terminal has them, else half blocks at 320 x 100, 160 x 50, 80 x 25 or 80 x 24 cells. The
// text screen's 25th row may be left out of a 24-row terminal while it is blank.
Layout choose_layout(const Screen& screen, const TerminalTraits& traits, const TerminalSize& size);

// The terminal's own colour, beside the console colours 0 to 15.
inline constexpr std::uint8_t DEFAULT_COLOUR = 16;
// A cell under the sixel image: never written.
inline constexpr char32_t IMAGE_CELL = 0;

struct TermCell {
  char32_t ch = U' ';
  std::uint8_t fg = DEFAULT_COLOUR;
  std::uint8_t bg = DEFAULT_COLOUR;
};

// Every cell of the terminal as it is to look; rows and columns from 0.
struct TermFrame {
  int columns = 0;
  int rows = 0;
  std::vector<TermCell> cells;
  bool cursor_shown = false;
  int cursor_row = 0;
  int cursor_column = 0;
  const TermCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * columns + column)];
  }
};

// The screen in the layout's cells, on a terminal of that size. Half blocks give each cell the
// pixel of highest priority in its block (profile over walls over grid over background), so that
// no line is lost; where blocks are coarser than the pixels, text written in the graphics mode
// shows as characters so that it stays readable over the plot.
TermFrame compose(const Screen& screen, const Layout& layout, const TerminalSize& size,
                  const TerminalTraits& traits);

// A line of ours (UTF-8) in the terminal's row that the picture leaves free: its last row, else
// its first; nowhere when the picture takes every row or is not shown. Centred, cut to the
// width; brighter for the line of a held picture.
void put_status_line(TermFrame& frame, const Layout& layout, std::string_view line, bool held,
                     const TerminalTraits& traits);

// The bytes that take the terminal from `shown` (null when unknown: everything is drawn) to
// `next`, writing only the cells that look different.
std::string encode_cells(const TermFrame* shown, const TermFrame& next,
                         const TerminalTraits& traits);

}  // namespace tervanok
