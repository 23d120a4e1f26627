// The renderer: small emulated screens turned into terminal output and read back cell by cell.
#include "console/terminal/terminal_render.hpp"

#include <gtest/gtest.h>
#include <sixel.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/run_status.hpp"
#include "console/terminal/code_page.hpp"
#include "console/terminal/kitty_image.hpp"
#include "console/terminal/sixel_image.hpp"
#include "console/terminal/vt_model.hpp"
#include "plot/plot.hpp"
#include "support/png_read.hpp"

namespace tervanok {
namespace {

using testing::VtCell;
using testing::VtModel;

TerminalTraits with_colours(ColourDepth depth) {
  TerminalTraits traits;
  traits.colours = depth;
  return traits;
}

// The plot's own ranking of its attributes, as the program hands it in.
constexpr AttributeRanking RANKING = ATTRIBUTES_BY_IMPORTANCE;

// A fresh terminal of that size after the screen has been drawn on it.
VtModel drawn(const Screen& screen, TerminalSize size, const TerminalTraits& traits = {}) {
  VtModel terminal(size.columns, size.rows);
  terminal.apply(encode_cells(
      nullptr, compose(screen, choose_layout(screen, traits, size), size, traits, RANKING),
      traits));
  return terminal;
}

Screen text_screen() {
  Screen screen;
  screen.set_mode(ScreenMode::Text);
  screen.set_text_colours(15, 1);
  screen.clear();
  screen.print_text("", PrintEnd::Newline);
  screen.print_text("      ***   TERVANOK   ***", PrintEnd::Newline);
  screen.set_text_colours(14, 4);
  screen.print_text("yellow on red ", PrintEnd::Stay);
  screen.set_text_colours(0, 7);
  screen.print_text("black on grey \x82", PrintEnd::Stay);
  screen.set_text_colours(13, 8);
  screen.print_text("and the rest", PrintEnd::Newline);
  return screen;
}

// The graphics screen in the plot's palette: light red profile, light green walls, blue grid.
Screen graphics_screen() {
  Screen screen;
  screen.set_mode(ScreenMode::Graphics);
  screen.set_palette(0, 0);
  screen.set_palette(1, 12);
  screen.set_palette(2, 10);
  screen.set_palette(3, 1);
  return screen;
}

void point(Screen& screen, int x, int y, int attribute) {
  screen.set_point(Point{static_cast<double>(x), static_cast<double>(y)}, attribute);
}

// The dot at (x, y) of a braille picture whose top left cell is at (top, left): its colour where
// it is inked, else -1.
int dot_colour(const VtModel& terminal, int top, int left, int x, int y) {
  const VtCell& cell = terminal.at(top + y / 4, left + x / 2);
  if (cell.ch == U' ') return -1;
  EXPECT_TRUE(cell.ch > U'\u2800' && cell.ch <= U'\u28FF')
      << "cell holds " << static_cast<long>(cell.ch);
  constexpr int BIT[2][4] = {{0, 1, 2, 6}, {3, 4, 5, 7}};
  return ((cell.ch - U'\u2800') >> BIT[x % 2][y % 4] & 1U) != 0 ? cell.fg : -1;
}

TEST(TerminalRender, TextCellsInExactColours) {
  const Screen screen = text_screen();
  for (const ColourDepth depth :
       {ColourDepth::Ansi16, ColourDepth::Palette256, ColourDepth::TrueColour}) {
    const VtModel terminal = drawn(screen, {80, 25}, with_colours(depth));
    int wrong = 0;
    for (int row = 1; row <= Screen::ROWS; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const Cell& want = screen.cell(row, column);
        const VtCell& got = terminal.at(row - 1, column - 1);
        const bool same = got.ch == code_page_to_unicode(want.ch) && got.bg == want.bg &&
                          (want.ch == ' ' || got.fg == want.fg);
        if (!same && wrong++ == 0) {
          ADD_FAILURE() << "depth " << static_cast<int>(depth) << ", row " << row << ", column "
                        << column << ": " << static_cast<long>(got.ch) << " " << got.fg << " on "
                        << got.bg;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(terminal.cursor_visible());
  }
}

TEST(TerminalRender, CursorShowsWhereTheScreenHasIt) {
  Screen screen;  // as a run starts: the cursor shown
  screen.print_text("ab", PrintEnd::Stay);
  const VtModel before = drawn(screen, {100, 27});
  EXPECT_TRUE(before.cursor_visible());
  EXPECT_EQ(before.cursor_row(), 1);
  EXPECT_EQ(before.cursor_column(), 10 + 2);
  screen.set_mode(ScreenMode::Text);
  EXPECT_FALSE(drawn(screen, {100, 27}).cursor_visible());
}

TEST(TerminalRender, OnlyWhatChangedIsWritten) {
  const TerminalTraits traits;
  const TerminalSize size{80, 25};
  Screen screen = text_screen();
  const Layout layout = choose_layout(screen, traits, size);
  const TermFrame first = compose(screen, layout, size, traits, RANKING);
  VtModel terminal(80, 25);
  terminal.apply(encode_cells(nullptr, first, traits));
  EXPECT_EQ(encode_cells(&first, first, traits), "");

  // One new character, and a blank again in another foreground, which does not show.
  screen.print_text("X", PrintEnd::Stay);
  screen.set_text_viewport(1, 1);
  screen.set_text_colours(12, 1);
  screen.print_text(" ", PrintEnd::Stay);
  const TermFrame second = compose(screen, layout, size, traits, RANKING);
  const int written_before = terminal.written();
  terminal.apply(encode_cells(&first, second, traits));
  EXPECT_EQ(terminal.written() - written_before, 1);

  screen.print_text("Y", PrintEnd::Stay);
  const TermFrame third = compose(screen, layout, size, traits, RANKING);
  terminal.apply(encode_cells(&second, third, traits));
  EXPECT_EQ(terminal.written() - written_before, 2);
  const VtModel fresh = drawn(screen, size, traits);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(terminal.row_text(row), fresh.row_text(row));
  EXPECT_EQ(terminal.at(0, 1).fg, 12);
  EXPECT_EQ(terminal.at(0, 1).bg, 1);
}

TEST(TerminalRender, LayoutFitsTheTerminal) {
  Screen text = text_screen();
  Screen text_on_row_25 = text_screen();
  text_on_row_25.set_text_viewport(25, 25);
  text_on_row_25.print_text("row 25", PrintEnd::Stay);
  const Screen graphics = graphics_screen();
  TerminalTraits sixel;
  sixel.sixel = true;
  TerminalTraits dumb;
  dumb.addressable = false;
  TerminalTraits ascii;
  ascii.utf8 = false;
  TerminalTraits kitty;
  kitty.kitty = true;
  TerminalTraits forced_kitty;
  forced_kitty.forced = Drawing::Kitty;
  TerminalTraits forced_braille = sixel;
  forced_braille.forced = Drawing::Braille;

  struct Case {
    const char* what;
    const Screen& screen;
    TerminalTraits traits;
    TerminalSize size;
    Layout layout;
  };
  const std::vector<Case> cases = {
      {"text, the common size", text, {}, {80, 25}, {LayoutKind::Text, 0, 0, 80, 25}},
      {"text, centred", text, {}, {100, 30}, {LayoutKind::Text, 10, 2, 80, 25}},
      {"text, 24 rows while row 25 is blank", text, {}, {80, 24}, {LayoutKind::Text, 0, 0, 80, 24}},
      {"text, 24 rows but row 25 written",
       text_on_row_25,
       {},
       {80, 24},
       {LayoutKind::TooSmall, 0, 0, 80, 24}},
      {"text, too narrow", text, {}, {79, 25}, {LayoutKind::TooSmall, 0, 0, 79, 25}},
      {"graphics, one dot a pixel", graphics, {}, {160, 50}, {LayoutKind::Braille, 0, 0, 160, 50}},
      {"graphics, one dot a pixel, centred",
       graphics,
       {},
       {200, 60},
       {LayoutKind::Braille, 20, 5, 160, 50}},
      {"graphics, 4:3 just below", graphics, {}, {159, 50}, {LayoutKind::Braille, 14, 0, 131, 49}},
      {"graphics, 80 x 24", graphics, {}, {80, 24}, {LayoutKind::Braille, 9, 0, 61, 23}},
      {"graphics, 100 x 32", graphics, {}, {100, 32}, {LayoutKind::Braille, 8, 0, 83, 31}},
      {"graphics, 132 x 43", graphics, {}, {132, 43}, {LayoutKind::Braille, 10, 0, 112, 42}},
      {"graphics, narrow and tall", graphics, {}, {80, 40}, {LayoutKind::Braille, 0, 5, 80, 30}},
      {"graphics, no UTF-8", graphics, ascii, {80, 24}, {LayoutKind::Blocks, 9, 0, 61, 23}},
      {"graphics, too narrow", graphics, {}, {79, 30}, {LayoutKind::TooSmall, 0, 0, 79, 30}},
      {"graphics, too low", graphics, {}, {120, 23}, {LayoutKind::TooSmall, 0, 0, 120, 23}},
      {"sixel, twice the size",
       graphics,
       sixel,
       {100, 30, 800, 600},
       {LayoutKind::Sixel, 10, 5, 80, 20, 2}},
      {"sixel, twice the size with the last row",
       graphics,
       sixel,
       {80, 24, 640, 408},
       {LayoutKind::Sixel, 0, 0, 80, 24, 2}},
      {"sixel on the last row of a wider terminal: in the top left corner",
       graphics,
       sixel,
       {100, 24, 800, 408},
       {LayoutKind::Sixel, 0, 0, 80, 24, 2}},
      {"sixel, no pixel size known",
       graphics,
       sixel,
       {100, 30},
       {LayoutKind::Braille, 11, 0, 77, 29}},
      {"kitty, three times",
       graphics,
       kitty,
       {100, 30, 1000, 600},
       {LayoutKind::Kitty, 2, 0, 96, 30, 3}},
      {"kitty forced, no pixel size known: cells taken as 8 x 16",
       graphics,
       forced_kitty,
       {100, 30},
       {LayoutKind::Kitty, 10, 2, 80, 25, 2}},
      {"braille forced on a sixel terminal",
       graphics,
       forced_braille,
       {100, 30, 800, 600},
       {LayoutKind::Braille, 11, 0, 77, 29}},
      {"sixel terminal, text", text, sixel, {80, 25, 640, 400}, {LayoutKind::Text, 0, 0, 80, 25}},
      {"dumb terminal", text, dumb, {80, 25}, {LayoutKind::Lines, 0, 0, 80, 25}},
  };
  for (const Case& c : cases) {
    const Layout got = choose_layout(c.screen, c.traits, c.size);
    EXPECT_TRUE(got == c.layout) << c.what << ": kind " << static_cast<int>(got.kind) << " at "
                                 << got.left << "," << got.top << ", " << got.columns << " x "
                                 << got.rows << " scale " << got.scale;
    if (c.layout.kind == LayoutKind::TooSmall) {
      const std::string message = drawn(c.screen, c.size, c.traits).row_text(0);
      EXPECT_EQ(message.rfind("The terminal is too small for tervanok: it needs ", 0), 0U)
          << message;
    }
  }
}

// The text of a frame's row, its blanks at the ends left out.
std::u32string row_of(const TermFrame& frame, int row) {
  std::u32string text;
  for (int column = 0; column < frame.columns; ++column) text += frame.at(row, column).ch;
  const std::size_t first = text.find_first_not_of(U' ');
  if (first == std::u32string::npos) return U"";
  return text.substr(first, text.find_last_not_of(U' ') - first + 1);
}

TEST(TerminalRender, TheStatusLineTakesARowThePictureLeavesFreeOrNone) {
  const std::string line = "batch 3 \u00B7 32 steps";
  struct Case {
    const char* name;
    Screen screen;
    TerminalSize size;
    TerminalTraits traits;
    int row;  // where the line goes; -1 for nowhere
    std::u32string text;
  };
  TerminalTraits plain;
  plain.utf8 = false;
  TerminalTraits dumb;
  dumb.addressable = false;
  const Case cases[] = {
      {"plot in 25 rows of 26", graphics_screen(), {80, 26}, {}, 25, U"batch 3 \u00B7 32 steps"},
      {"plot in 23 rows of 24", graphics_screen(), {80, 24}, {}, 23, U"batch 3 \u00B7 32 steps"},
      {"plot in 24 rows of 25", graphics_screen(), {80, 25}, {}, 24, U"batch 3 \u00B7 32 steps"},
      {"plot in 50 rows of 53", graphics_screen(), {160, 53}, {}, 52, U"batch 3 \u00B7 32 steps"},
      {"text in 25 rows of 30", text_screen(), {80, 30}, {}, 29, U"batch 3 \u00B7 32 steps"},
      {"no middle dot without UTF-8",
       graphics_screen(),
       {80, 26},
       plain,
       25,
       U"batch 3 - 32 steps"},
      {"too small", graphics_screen(), {60, 20}, {}, -1, U""},
      {"a dumb terminal's transcript", text_screen(), {80, 30}, dumb, -1, U""},
  };
  for (const Case& c : cases) {
    const Layout layout = choose_layout(c.screen, c.traits, c.size);
    const TermFrame bare = compose(c.screen, layout, c.size, c.traits, RANKING);
    TermFrame frame = bare;
    put_status_line(frame, layout, line, false, c.traits);
    // Every cell of the picture as it was; the line's row alone may differ.
    for (int row = 0; row < frame.rows; ++row) {
      if (row == c.row) continue;
      for (int column = 0; column < frame.columns; ++column) {
        ASSERT_EQ(frame.at(row, column).ch, bare.at(row, column).ch) << c.name << " " << row;
        ASSERT_EQ(frame.at(row, column).bg, bare.at(row, column).bg) << c.name << " " << row;
      }
    }
    if (c.row >= 0) {
      EXPECT_EQ(row_of(frame, c.row), c.text) << c.name;
      EXPECT_EQ(frame.at(c.row, (frame.columns - static_cast<int>(c.text.size())) / 2).ch,
                c.text[0])
          << c.name << ": centred";
    }
  }
  // Cut to the width; in the held picture's brighter ink.
  TermFrame narrow = compose(graphics_screen(), choose_layout(graphics_screen(), {}, {80, 26}),
                             {80, 26}, {}, RANKING);
  put_status_line(narrow, choose_layout(graphics_screen(), {}, {80, 26}), std::string(90, 'x'),
                  true, {});
  EXPECT_EQ(row_of(narrow, 25), std::u32string(80, U'x'));
  EXPECT_EQ(narrow.at(25, 0).fg, 15);
}

TEST(TerminalRender, DrawingChosenFromTheAnswersAndTheSize) {
  struct Case {
    const char* what;
    bool sixel;
    bool kitty;
    bool utf8;
    std::optional<Drawing> forced;
    TerminalSize size;
    Drawing drawing;
  };
  const TerminalSize pixels{80, 24, 640, 408};
  const TerminalSize small_pixels{80, 24, 240, 192};
  const TerminalSize no_pixels{80, 24};
  const std::vector<Case> cases = {
      {"sixel", true, false, true, {}, pixels, Drawing::Sixel},
      {"sixel before kitty", true, true, true, {}, pixels, Drawing::Sixel},
      {"kitty", false, true, true, {}, pixels, Drawing::Kitty},
      {"sixel, pixels unknown", true, false, true, {}, no_pixels, Drawing::Braille},
      {"kitty, pixels too few for the screen",
       false,
       true,
       true,
       {},
       small_pixels,
       Drawing::Braille},
      {"no images", false, false, true, {}, pixels, Drawing::Braille},
      {"no images, no UTF-8", false, false, false, {}, pixels, Drawing::Blocks},
      {"sixel, no UTF-8", true, false, false, {}, pixels, Drawing::Sixel},
      {"forced braille", true, true, true, Drawing::Braille, pixels, Drawing::Braille},
      {"forced blocks", false, false, true, Drawing::Blocks, pixels, Drawing::Blocks},
      {"forced sixel, never answered", false, false, true, Drawing::Sixel, no_pixels,
       Drawing::Sixel},
      {"forced kitty", true, false, true, Drawing::Kitty, pixels, Drawing::Kitty},
  };
  for (const Case& c : cases) {
    TerminalTraits traits;
    traits.sixel = c.sixel;
    traits.kitty = c.kitty;
    traits.utf8 = c.utf8;
    traits.forced = c.forced;
    EXPECT_EQ(choose_drawing(traits, c.size), c.drawing) << c.what;
  }

  struct Name {
    const char* value;
    bool valid;
    std::optional<Drawing> forced;
  };
  for (const Name& n : std::vector<Name>{{nullptr, true, {}},
                                         {"", true, {}},
                                         {"auto", true, {}},
                                         {"sixel", true, Drawing::Sixel},
                                         {"kitty", true, Drawing::Kitty},
                                         {"braille", true, Drawing::Braille},
                                         {"blocks", true, Drawing::Blocks},
                                         {"Sixel", false, {}},
                                         {"half", false, {}}}) {
    std::optional<Drawing> forced = Drawing::Kitty;
    EXPECT_EQ(forced_drawing(n.value, forced), n.valid) << (n.value ? n.value : "(unset)");
    if (n.valid) {
      EXPECT_EQ(forced, n.forced) << (n.value ? n.value : "(unset)");
    }
  }
}

// The plot's frame, its grid and walls, with traces over it, drawn as the program draws them.
Screen plot_screen(int traces) {
  Screen screen = graphics_screen();
  screen.set_world_window(0, 0, 101, 900);
  for (int y = 0; y <= 900; y += 100) {
    screen.draw_line(Point{0, static_cast<double>(y)}, Point{102, static_cast<double>(y)}, 3);
  }
  for (int x = 10; x <= 90; x += 10) {
    screen.draw_line(Point{static_cast<double>(x), 0}, Point{static_cast<double>(x), 900}, 3);
  }
  for (int k = 0; k < traces; ++k) {
    // Falling from the hot left face ever more slowly, as the traces of a run do.
    const double reach = 3.0 + 4.0 * k;
    screen.set_point(Point{0, 900}, 1);
    for (int node = 1; node <= 101; ++node) {
      const double t = 900.0 * std::max(0.0, 1.0 - node / reach);
      screen.draw_line_to(Point{static_cast<double>(node), t}, 1);
    }
  }
  for (const double x : {0.0, 100.0, 1.0, 101.0}) screen.draw_line(Point{x, 0}, Point{x, 900}, 2);
  return screen;
}

const std::vector<TerminalSize> BRAILLE_SIZES = {{80, 24}, {100, 32}, {132, 43}, {160, 50}};

// Every dot that a pixel of the profile falls under is shown in the profile's colour, the walls
// show wherever no profile shares their cell, and no dot is shown in a colour that none of its
// pixels has.
TEST(TerminalRender, BrailleKeepsEveryLineOfThePlot) {
  const Screen screen = plot_screen(12);
  for (const TerminalSize size : BRAILLE_SIZES) {
    const Layout layout = choose_layout(screen, {}, size);
    ASSERT_EQ(layout.kind, LayoutKind::Braille);
    const VtModel terminal = drawn(screen, size);
    const int wide = 2 * layout.columns;
    const int high = 4 * layout.rows;
    // Which colours fall on each dot, as bits, and on each cell.
    std::vector<unsigned> on_dot(static_cast<std::size_t>(wide * high), 0);
    std::vector<unsigned> in_cell(static_cast<std::size_t>(layout.columns * layout.rows), 0);
    for (int y = 0; y < Screen::HEIGHT; ++y) {
      for (int x = 0; x < Screen::WIDTH; ++x) {
        const unsigned bit = 1U << screen.palette(screen.pixel(x, y));
        const DotSpan across = dots_under(x, Screen::WIDTH, wide);
        const DotSpan down = dots_under(y, Screen::HEIGHT, high);
        for (int dy = down.first; dy <= down.last; ++dy) {
          for (int dx = across.first; dx <= across.last; ++dx) {
            on_dot[static_cast<std::size_t>(dy * wide + dx)] |= bit;
            in_cell[static_cast<std::size_t>(dy / 4 * layout.columns + dx / 2)] |= bit;
          }
        }
      }
    }
    int lost = 0;
    int painted = 0;
    for (int dy = 0; dy < high; ++dy) {
      for (int dx = 0; dx < wide; ++dx) {
        const int shown = dot_colour(terminal, layout.top, layout.left, dx, dy);
        const unsigned here = on_dot[static_cast<std::size_t>(dy * wide + dx)];
        const unsigned cell = in_cell[static_cast<std::size_t>(dy / 4 * layout.columns + dx / 2)];
        const bool profile = (here & (1U << 12)) != 0;
        const bool wall = (here & (1U << 10)) != 0 && (cell & (1U << 12)) == 0;
        if ((profile && shown != 12) || (wall && shown != 10)) ++lost;
        if (shown >= 0 && (here & (1U << shown)) == 0) ++painted;
      }
    }
    EXPECT_EQ(lost, 0) << size.columns << " x " << size.rows;
    EXPECT_EQ(painted, 0) << size.columns << " x " << size.rows;
  }
}

TEST(TerminalRender, OneDotAPixelFrom160By50) {
  Screen screen = graphics_screen();
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) point(screen, x, y, (x * x + 3 * y + x / 7) % 5 == 0);
  }
  for (const TerminalSize size : {TerminalSize{160, 50}, TerminalSize{250, 70}}) {
    const Layout layout = choose_layout(screen, {}, size);
    const VtModel terminal = drawn(screen, size);
    for (int y = 0; y < Screen::HEIGHT; ++y) {
      for (int x = 0; x < Screen::WIDTH; ++x) {
        ASSERT_EQ(dot_colour(terminal, layout.top, layout.left, x, y), screen.pixel(x, y) ? 12 : -1)
            << size.columns << " x " << size.rows << ", pixel " << x << ", " << y;
      }
    }
  }
}

// Words whole at their places, nothing but blanks between them, in the console's colours.
TEST(TerminalRender, ReportTextReadsAsWordsOverThePlot) {
  Screen screen = plot_screen(30);
  screen.print_text("", PrintEnd::Newline);
  for (const char* piece : {"Overflow", " in ", "module ", "TERVANOK", " at address ", "1C2B:3A4D"})
    screen.print_text(piece, PrintEnd::Stay);
  screen.print_text("", PrintEnd::Newline);
  screen.print_text("", PrintEnd::Newline);
  screen.print_text("Hit any key to return to system", PrintEnd::Stay);
  struct Line {
    int row;  // on the emulated screen
    std::vector<std::string> words;
  };
  const std::vector<Line> lines = {
      {2, {"Overflow", "in", "module", "TERVANOK", "at", "address"}},
      {3, {"1C2B:3A4D"}},
      {5, {"Hit", "any", "key", "to", "return", "to", "system"}},
  };
  std::vector<TerminalSize> sizes = BRAILLE_SIZES;
  sizes.push_back({200, 60});
  for (const TerminalSize size : sizes) {
    for (const bool utf8 : {true, false}) {
      TerminalTraits traits;
      traits.utf8 = utf8;
      const Layout layout = choose_layout(screen, traits, size);
      const VtModel terminal = drawn(screen, size, traits);
      const std::string where = std::to_string(size.columns) + " x " + std::to_string(size.rows) +
                                (utf8 ? "" : ", no UTF-8");
      for (const Line& line : lines) {
        const int row = layout.top + dot_of(8 * (line.row - 1) + 4, Screen::HEIGHT, layout.rows);
        const std::string text = terminal.row_text(row);
        // From where the first word starts to where the last ends: the words, and blanks.
        std::size_t at =
            static_cast<std::size_t>(layout.left + dot_of(0, Screen::WIDTH, layout.columns));
        at = text.find(line.words[0], at);
        ASSERT_NE(at, std::string::npos) << where << ": " << text;
        for (const std::string& word : line.words) {
          for (; at < text.size() && text[at] == ' '; ++at) {
            EXPECT_EQ(terminal.at(row, static_cast<int>(at)).bg, 0) << where << ", before " << word;
          }
          EXPECT_EQ(text.substr(at, word.size()), word) << where << ": " << text;
          for (std::size_t k = 0; k < word.size(); ++k) {
            const VtCell& cell = terminal.at(row, static_cast<int>(at + k));
            EXPECT_EQ(cell.fg, 1) << where << ", " << word;
            EXPECT_EQ(cell.bg, 0) << where << ", " << word;
          }
          at += word.size();
          ASSERT_TRUE(at < text.size() && text[at] == ' ') << where << ": " << text;
        }
      }
      // Each word from the cell where its first glyph begins.
      const int row2 = layout.top + dot_of(12, Screen::HEIGHT, layout.rows);
      const int module = layout.left + dot_of(8 * 12, Screen::WIDTH, layout.columns);
      EXPECT_EQ(terminal.row_text(row2).substr(static_cast<std::size_t>(module), 6), "module")
          << where;
    }
  }
}

// A sixel image read back by libsixel: its size, an index into its palette for each pixel, and
// the palette, three bytes a colour.
struct SixelPicture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
  std::vector<unsigned char> palette;
};

// Nothing where libsixel cannot read the bytes.
std::optional<SixelPicture> decode_sixel(std::string bytes) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  SixelPicture picture;
  int colours = 0;
  const bool read = SIXEL_SUCCEEDED(sixel_decode_raw(
      reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), &pixels,
      &picture.width, &picture.height, &palette, &colours, nullptr));
  if (read) {
    picture.pixels.assign(pixels,
                          pixels + static_cast<std::ptrdiff_t>(picture.width) * picture.height);
    picture.palette.assign(palette, palette + 3 * static_cast<std::ptrdiff_t>(colours));
  }
  std::free(pixels);
  std::free(palette);
  if (!read) return std::nullopt;
  return picture;
}

// Sizes a terminal may report, clamped before anything is worked out from them: every way of
// drawing runs clean (the sanitizer build checks it) and asks for bounded memory.
TEST(TerminalRender, HugeReportedSizesAreClamped) {
  const Screen graphics = plot_screen(3);
  const Screen text = text_screen();
  const TerminalSize huge{65535, 65535, 65535, 65535};
  EXPECT_EQ(clamped(huge).columns, MAX_TERMINAL_COLUMNS);
  EXPECT_EQ(clamped(huge).rows, MAX_TERMINAL_ROWS);
  EXPECT_EQ(clamped(huge).pixel_width, MAX_TERMINAL_PIXELS);
  EXPECT_EQ(clamped(TerminalSize{-5, 0, -1, 70000}).columns, 1);
  EXPECT_EQ(image_fit(huge).scale, MAX_IMAGE_SCALE);
  for (const TerminalSize size :
       {huge, TerminalSize{65535, 65535}, TerminalSize{65535, 24, 65535, 1},
        TerminalSize{1, 65535, 0, 65535}}) {
    for (const std::optional<Drawing> forced :
         {std::optional<Drawing>{}, std::optional<Drawing>{Drawing::Sixel},
          std::optional<Drawing>{Drawing::Kitty}, std::optional<Drawing>{Drawing::Braille}}) {
      TerminalTraits traits;
      traits.sixel = true;
      traits.forced = forced;
      for (const Screen* screen : {&graphics, &text}) {
        const Layout layout = choose_layout(*screen, traits, size);
        EXPECT_LE(layout.left + layout.columns, MAX_TERMINAL_COLUMNS);
        EXPECT_LE(layout.top + layout.rows, MAX_TERMINAL_ROWS);
        const TermFrame frame = compose(*screen, layout, size, traits, RANKING);
        EXPECT_LE(frame.columns, MAX_TERMINAL_COLUMNS);
        EXPECT_LE(frame.rows, MAX_TERMINAL_ROWS);
        EXPECT_FALSE(encode_cells(nullptr, frame, traits).empty());
      }
    }
  }
  // A scale beyond reason is drawn at the largest one the program draws.
  const std::optional<SixelPicture> picture = decode_sixel(encode_sixel(graphics, 65535));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, Screen::WIDTH * MAX_IMAGE_SCALE);
  EXPECT_EQ(picture->height, Screen::HEIGHT * MAX_IMAGE_SCALE);
}

// Sixel gives its colours in percent, so 0xAA comes back as 0xAB: the nearest console colour is
// the one that was meant.
int nearest_console_colour(const unsigned char* rgb) {
  int best = 0;
  int best_distance = 1 << 30;
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t want = CONSOLE_RGB[static_cast<std::size_t>(c)];
    int distance = 0;
    for (int k = 0; k < 3; ++k) {
      const int d = rgb[k] - static_cast<int>((want >> (16 - 8 * k)) & 0xFF);
      distance += d * d;
    }
    if (distance < best_distance) {
      best = c;
      best_distance = distance;
    }
  }
  return best;
}

TEST(TerminalRender, SixelImageIsPixelExact) {
  Screen screen = graphics_screen();
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) point(screen, x, y, (x / 3 + y * y) % 4);
  }
  screen.print_text("Hit any key", PrintEnd::Stay);
  for (const int scale : {1, 2}) {
    const std::string bytes = encode_sixel(screen, scale);
    ASSERT_FALSE(bytes.empty());
    const std::optional<SixelPicture> picture = decode_sixel(bytes);
    ASSERT_TRUE(picture);
    const int width = picture->width;
    const int height = picture->height;
    EXPECT_EQ(width, Screen::WIDTH * scale);
    EXPECT_EQ(height, Screen::HEIGHT * scale);
    int wrong = 0;
    for (int y = 0; y < height && wrong == 0; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned char index = picture->pixels[static_cast<std::size_t>(y * width + x)];
        const int got = nearest_console_colour(&picture->palette[3 * std::size_t{index}]);
        const int want = screen.palette(screen.pixel(x / scale, y / scale));
        if (got != want && wrong++ == 0) {
          ADD_FAILURE() << "scale " << scale << ", pixel " << x << ", " << y << ": " << got;
        }
      }
    }
  }
}

std::string from_base64(std::string_view text) {
  constexpr std::string_view DIGITS =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    bits = bits << 6U | static_cast<unsigned>(DIGITS.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>(bits >> static_cast<unsigned>(count) & 0xFFU);
    }
  }
  return bytes;
}

// The image comes in chunks that the protocol allows, its keys on the first, and is the PNG of
// the screen's pixels, each a square of the scale.
TEST(TerminalRender, KittyImageIsPixelExact) {
  Screen screen = plot_screen(5);
  screen.print_text("Hit any key", PrintEnd::Stay);
  for (const int scale : {1, 3}) {
    const std::string bytes = encode_kitty(screen, scale);
    std::string data;
    std::size_t at = 0;
    int chunks = 0;
    while (at < bytes.size()) {
      ASSERT_EQ(bytes.compare(at, 3, "\x1b_G"), 0) << "chunk " << chunks;
      const std::size_t end = bytes.find("\x1b\\", at);
      ASSERT_NE(end, std::string::npos);
      const std::string chunk = bytes.substr(at + 3, end - at - 3);
      const std::size_t semicolon = chunk.find(';');
      const std::string keys = chunk.substr(0, semicolon);
      const std::string payload = chunk.substr(semicolon + 1);
      EXPECT_LE(payload.size(), 4096U);
      const bool last = end + 2 == bytes.size();
      EXPECT_NE(keys.find(last ? "m=0" : "m=1"), std::string::npos) << keys;
      if (chunks == 0) {
        for (const char* key : {"a=T", "f=100", "i=1", "p=1", "C=1", "q=2"})
          EXPECT_NE(keys.find(key), std::string::npos) << key << " in " << keys;
      } else {
        EXPECT_EQ(keys.find("a="), std::string::npos) << keys;
      }
      data += payload;
      ++chunks;
      at = end + 2;
    }
    EXPECT_GT(chunks, 0);
    const Image image = testing::read_png(from_base64(data), true);
    ASSERT_EQ(image.width, Screen::WIDTH * scale);
    ASSERT_EQ(image.height, Screen::HEIGHT * scale);
    int wrong = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const std::uint32_t want = CONSOLE_RGB[static_cast<std::size_t>(
            screen.palette(screen.pixel(x / scale, y / scale)))];
        if (image.at(x, y) != want && wrong++ == 0) {
          ADD_FAILURE() << "scale " << scale << ", pixel " << x << ", " << y;
        }
      }
    }
  }
}

TEST(TerminalRender, MonochromeShowsDarkOnLightReversed) {
  Screen screen;
  screen.set_mode(ScreenMode::Text);
  screen.set_text_colours(15, 1);
  screen.print_text("A", PrintEnd::Stay);
  screen.set_text_colours(0, 7);
  screen.print_text("B", PrintEnd::Stay);
  const VtModel terminal = drawn(screen, {80, 25}, with_colours(ColourDepth::Mono));
  EXPECT_FALSE(terminal.at(0, 0).reverse);
  EXPECT_TRUE(terminal.at(0, 1).reverse);
  EXPECT_EQ(terminal.at(0, 1).fg, 16);  // no colour is ever sent
}

TEST(TerminalRender, DumbTerminalGetsChangedRowsAsLines) {
  TerminalTraits dumb;
  dumb.addressable = false;
  const TerminalSize size{80, 24};
  Screen screen;
  screen.set_mode(ScreenMode::Text);
  screen.print_text("", PrintEnd::Newline);
  screen.print_text("  title", PrintEnd::Newline);
  const Layout layout = choose_layout(screen, dumb, size);
  const TermFrame first = compose(screen, layout, size, dumb, RANKING);
  EXPECT_EQ(encode_cells(nullptr, first, dumb), "\r\n  title\r\n");
  screen.set_text_viewport(22, 22);
  screen.print_text("Left Side ?", PrintEnd::Stay);
  const TermFrame second = compose(screen, layout, size, dumb, RANKING);
  EXPECT_EQ(encode_cells(&first, second, dumb), "Left Side ?\r\n");
  EXPECT_EQ(encode_cells(&second, second, dumb), "");
}

TEST(TerminalRender, TraitsFromTheEnvironment) {
  struct Case {
    const char* term;
    const char* colorterm;
    const char* lc_all;
    const char* lang;
    bool addressable;
    ColourDepth colours;
    bool utf8;
    bool graphics;
  };
  const std::vector<Case> cases = {
      {"xterm", nullptr, nullptr, "en_GB.UTF-8", true, ColourDepth::Ansi16, true, true},
      {"xterm-256color", nullptr, nullptr, "C.utf8", true, ColourDepth::Palette256, true, true},
      {"xterm-256color", "truecolor", "C", "en_GB.UTF-8", true, ColourDepth::TrueColour, false,
       true},
      {"screen", "24bit", nullptr, nullptr, true, ColourDepth::TrueColour, false, true},
      {"vt100", nullptr, nullptr, nullptr, true, ColourDepth::Mono, false, false},
      {"xterm-mono", nullptr, nullptr, nullptr, true, ColourDepth::Mono, false, false},
      {"dumb", nullptr, nullptr, nullptr, false, ColourDepth::Mono, false, false},
      {nullptr, nullptr, nullptr, nullptr, false, ColourDepth::Mono, false, false},
  };
  for (const Case& c : cases) {
    const TerminalTraits traits =
        traits_from_environment(c.term, c.colorterm, c.lc_all, nullptr, c.lang);
    const std::string what =
        std::string(c.term ? c.term : "(unset)") + " " + (c.colorterm ? c.colorterm : "");
    EXPECT_EQ(traits.addressable, c.addressable) << what;
    EXPECT_EQ(traits.colours, c.colours) << what;
    EXPECT_EQ(traits.utf8, c.utf8) << what;
    EXPECT_EQ(shows_graphics(traits), c.graphics) << what;
    EXPECT_FALSE(traits.sixel) << what;
  }
}

// The scales and the faces in the cells the picture leaves free, as much as fits, the faces
// first; the picture's own cells and the status line as they are without them.
TEST(TerminalRender, ScalesAndFacesStandAroundThePictureAndLeaveItAlone) {
  const Screen screen = plot_screen(6);
  RunProgress progress;
  progress.phase = RunPhase::Batches;
  progress.left_mode = SideMode::Fixed;
  progress.left_temperature = 900.0f;
  progress.right_mode = SideMode::Insulated;
  const AroundPicture around = around_plot(progress, screen);
  TerminalTraits plain;
  plain.utf8 = false;
  struct Text {
    int row;
    int column;
    std::u32string text;
  };
  struct Case {
    const char* what;
    TerminalSize size;
    TerminalTraits traits;
    std::vector<Text> shown;
    std::vector<std::u32string> nowhere;
  };
  const Case cases[] = {
      {"80 x 24: each face beside its wall, the temperatures at the grid's rows, no row for nodes",
       {80, 24},
       {},
       {{0, 4, U"900\u00B0"},
        {2, 5, U"800"},
        {22, 7, U"0"},
        {10, 0, U"fixed at"},
        {11, 4, U"900\u00B0"},
        {11, 71, U"insulated"}},
       {U"101"}},
      {"80 x 24 without UTF-8: no degree sign",
       {80, 24},
       plain,
       {{0, 5, U"900"}, {10, 0, U"fixed at"}, {11, 5, U"900"}, {11, 71, U"insulated"}},
       {U"\u00B0"}},
      {"a narrow margin: the words cut short",
       {120, 42},
       {},
       {{0, 0, U"900\u00B0"}, {19, 0, U"fix."}, {20, 2, U"at"}, {21, 0, U"900\u00B0"}},
       {U"insul"}},
      {"80 x 40, no margins: the faces above their walls, the nodes below the picture",
       {80, 40},
       {},
       {{4, 0, U"fixed at 900\u00B0"},
        {4, 71, U"insulated"},
        {35, 0, U"0"},
        {35, 7, U"10"},
        {35, 77, U"101"}},
       {U"800"}},
  };
  const std::string status = "batch 6 \u00B7 48 steps";
  for (const Case& c : cases) {
    const Layout layout = choose_layout(screen, c.traits, c.size);
    TermFrame bare = compose(screen, layout, c.size, c.traits, RANKING);
    TermFrame framed = bare;
    put_around(framed, layout, around, c.traits);
    put_status_line(bare, layout, status, false, c.traits);
    put_status_line(framed, layout, status, false, c.traits);
    std::vector<std::u32string> rows;
    for (int row = 0; row < framed.rows; ++row) {
      std::u32string text;
      for (int column = 0; column < framed.columns; ++column) {
        const TermCell& a = bare.at(row, column);
        const TermCell& b = framed.at(row, column);
        const bool picture = row >= layout.top && row < layout.top + layout.rows &&
                             column >= layout.left && column < layout.left + layout.columns;
        if (picture || row == framed.rows - 1) {
          ASSERT_TRUE(a.ch == b.ch && a.fg == b.fg && a.bg == b.bg)
              << c.what << ": the cell at " << row << ", " << column << " changed";
        }
        text += picture ? U'#' : b.ch;
      }
      rows.push_back(text);
    }
    for (const Text& t : c.shown) {
      const std::u32string& row = rows[static_cast<std::size_t>(t.row)];
      EXPECT_EQ(row.substr(static_cast<std::size_t>(t.column), t.text.size()), t.text)
          << c.what << ", row " << t.row;
      // Blank on both sides: a label of its own, not run into another.
      if (t.column > 0) {
        EXPECT_EQ(row[static_cast<std::size_t>(t.column) - 1], U' ') << c.what;
      }
    }
    for (const std::u32string& absent : c.nowhere) {
      for (const std::u32string& row : rows)
        EXPECT_EQ(row.find(absent), std::u32string::npos) << c.what;
    }
  }
}

}  // namespace
}  // namespace tervanok
