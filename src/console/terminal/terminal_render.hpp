// The emulated screen as terminal cells, and the bytes that take a terminal from one picture of
// cells to the next.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/around_picture.hpp"
#include "console/pace_controls.hpp"
#include "console/screen.hpp"
#include "console/terminal/dot_picture.hpp"
#include "console/terminal/drawing_choice.hpp"
#include "console/terminal/terminal_traits.hpp"

namespace tervanok {

enum class LayoutKind : std::uint8_t {
  Text,      // the text cells as characters
  Braille,   // the pixels as braille dots, 2 x 4 a cell
  Blocks,    // the pixels as one colour a cell
  Sixel,     // the pixels as one sixel image
  Kitty,     // the pixels as one image of the kitty graphics protocol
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
  int scale = 1;  // an image: terminal pixels a screen pixel, each way
  friend bool operator==(const Layout&, const Layout&) = default;
};

// Where the screen goes, in the drawing that choose_drawing picks. An image at its largest whole
// scale, the last row included; braille (or blocks) at the largest size of the old display's 4:3
// shape that fits (a cell taken as twice as high as wide) with a row left for the status line in
// a terminal of more than 25 rows, and from 160 x 50 on one dot a pixel.
// The graphics screen needs 80 x 24 cells when drawn in cells. The text screen's 25th row may be
// left out of a 24-row terminal while it is blank.
Layout choose_layout(const Screen& screen, const TerminalTraits& traits, const TerminalSize& size);

// Whether the picture takes the terminal's last row: a sixel image there is drawn without the
// terminal's scrolling, in the top left corner.
bool reaches_last_row(const Layout& layout, const TerminalSize& size);

// The terminal's own colour, beside the console colours 0 to 15.
inline constexpr std::uint8_t DEFAULT_COLOUR = 16;
// A cell under an image: never written.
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

// The screen in the layout's cells, on a terminal of that size. Drawn in cells, the pixels are
// reduced to dots as reduce_to_cells does with the program's ranking of its attributes, and the
// text written in the graphics mode shows as characters at its place: each word whole from where
// its first letter stands, the cells between its words blank.
TermFrame compose(const Screen& screen, const Layout& layout, const TerminalSize& size,
                  const TerminalTraits& traits, const AttributeRanking& ranking);

// A line of ours (UTF-8) in the terminal's row that the picture leaves free: its last row, else
// its first; nowhere when the picture takes every row or is not shown. Centred, cut to the
// width less the `reserved` columns at its right end; brighter for the line of a held picture.
void put_status_line(TermFrame& frame, const Layout& layout, std::string_view line, bool held,
                     const TerminalTraits& traits, int reserved = 0);

// The pace the person has chosen with the controls: the pace in force, and whether the batches
// are held.
struct PaceChoice {
  std::optional<PaceControl> pace;  // none chosen yet: the run's own pace
  bool paused = false;
};

// Where a control of the pace stands: its row, its first column and its length.
struct ControlPlace {
  PaceControl control = PaceControl::Pause;
  int row = 0;
  int column = 0;
  int length = 0;
};

// The controls of the pace at the right end of the status line's row, beside the picture in the
// graphics mode: their words, the chosen ones bright, and the note that they take no key, whole
// where the status line `line` leaves room for it. Where they stand, to be clicked; none where
// the row has no room. The status line is then put with their width and a blank reserved.
std::vector<ControlPlace> put_pace_controls(TermFrame& frame, const Layout& layout,
                                            std::string_view line, const PaceChoice& choice,
                                            const TerminalTraits& traits);

// The width that put_pace_controls took: from the first control's column to the row's end.
inline int controls_width(const std::vector<ControlPlace>& places, const TermFrame& frame) {
  return places.empty() ? 0 : frame.columns - places.front().column + 1;
}

// The scales and the faces' labels in the cells that the picture leaves free around it, never in
// the picture's own cells nor in the status line's row: beside the left wall its face, and the
// temperature at each grid line, right against the picture; beside the right wall its face; the
// nodes in a free row below the picture, else above it. Where the room is short, the faces come
// first and a scale's label that would run into them or into another is left out.
void put_around(TermFrame& frame, const Layout& layout, const AroundPicture& around,
                const TerminalTraits& traits);

// The bytes that take the terminal from `shown` (null when unknown: everything is drawn) to
// `next`, writing only the cells that look different.
std::string encode_cells(const TermFrame* shown, const TermFrame& next,
                         const TerminalTraits& traits);

}  // namespace tervanok
