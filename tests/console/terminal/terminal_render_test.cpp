// The renderer: small emulated screens turned into terminal output and read back cell by cell.
#include "console/terminal/terminal_render.hpp"

#include <gtest/gtest.h>
#include <sixel.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/terminal/code_page.hpp"
#include "console/terminal/sixel_image.hpp"
#include "console/terminal/vt_model.hpp"

namespace tervanok {
namespace {

using testing::VtCell;
using testing::VtModel;

TerminalTraits with_colours(ColourDepth depth) {
  TerminalTraits traits;
  traits.colours = depth;
  return traits;
}

// A fresh terminal of that size after the screen has been drawn on it.
VtModel drawn(const Screen& screen, TerminalSize size, const TerminalTraits& traits = {}) {
  VtModel terminal(size.columns, size.rows);
  terminal.apply(encode_cells(
      nullptr, compose(screen, choose_layout(screen, traits, size), size, traits), traits));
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

// The colour a half-block terminal shows for the upper or lower half of a cell.
int half_colour(const VtCell& cell, bool upper) {
  if (cell.ch == U'\u2580' && upper) return cell.fg;
  EXPECT_TRUE(cell.ch == U' ' || cell.ch == U'\u2580')
      << "cell holds " << static_cast<long>(cell.ch);
  return cell.bg;
}

// The colour shown for pixel (x, y) when the graphics screen takes `columns` x `rows` cells.
int shown_pixel(const VtModel& terminal, int columns, int rows, int x, int y) {
  const int half = y * 2 * rows / Screen::HEIGHT;
  return half_colour(terminal.at(half / 2, x * columns / Screen::WIDTH), half % 2 == 0);
}

struct Tier {
  int columns;
  int rows;
};
const std::vector<Tier> TIERS = {{320, 100}, {160, 50}, {80, 25}, {80, 24}};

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
  const TermFrame first = compose(screen, layout, size, traits);
  VtModel terminal(80, 25);
  terminal.apply(encode_cells(nullptr, first, traits));
  EXPECT_EQ(encode_cells(&first, first, traits), "");

  // One new character, and a blank again in another foreground, which does not show.
  screen.print_text("X", PrintEnd::Stay);
  screen.set_text_viewport(1, 1);
  screen.set_text_colours(12, 1);
  screen.print_text(" ", PrintEnd::Stay);
  const TermFrame second = compose(screen, layout, size, traits);
  const int written_before = terminal.written();
  terminal.apply(encode_cells(&first, second, traits));
  EXPECT_EQ(terminal.written() - written_before, 1);

  screen.print_text("Y", PrintEnd::Stay);
  const TermFrame third = compose(screen, layout, size, traits);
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
      {"graphics, every pixel", graphics, {}, {320, 100}, {LayoutKind::Blocks, 0, 0, 320, 100}},
      {"graphics, half", graphics, {}, {200, 60}, {LayoutKind::Blocks, 20, 5, 160, 50}},
      {"graphics, a quarter", graphics, {}, {159, 49}, {LayoutKind::Blocks, 39, 12, 80, 25}},
      {"graphics, 80 x 24", graphics, {}, {80, 24}, {LayoutKind::Blocks, 0, 0, 80, 24}},
      {"graphics, too small", graphics, {}, {79, 30}, {LayoutKind::TooSmall, 0, 0, 79, 30}},
      {"sixel, twice the size",
       graphics,
       sixel,
       {100, 30, 800, 600},
       {LayoutKind::Sixel, 10, 5, 80, 20, 2}},
      {"sixel, no pixel size known",
       graphics,
       sixel,
       {100, 30},
       {LayoutKind::Blocks, 10, 2, 80, 25}},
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
      {"plot in 24 rows of 24", graphics_screen(), {80, 24}, {}, -1, U""},
      {"plot in 25 rows of 25", graphics_screen(), {80, 25}, {}, -1, U""},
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
    const TermFrame bare = compose(c.screen, layout, c.size, c.traits);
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
  TermFrame narrow =
      compose(graphics_screen(), choose_layout(graphics_screen(), {}, {80, 26}), {80, 26}, {});
  put_status_line(narrow, choose_layout(graphics_screen(), {}, {80, 26}), std::string(90, 'x'),
                  true, {});
  EXPECT_EQ(row_of(narrow, 25), std::u32string(80, U'x'));
  EXPECT_EQ(narrow.at(25, 0).fg, 15);
}

TEST(TerminalRender, BlocksShowTheStrongestPixel) {
  // Four pixels in the top left corner, one block in every tier coarser than the pixels.
  struct Pixel {
    int x;
    int y;
    int attribute;
  };
  struct Case {
    std::vector<Pixel> pixels;
    int colour;
  };
  const std::vector<Case> cases = {
      {{{0, 0, 3}, {1, 1, 1}}, 12},  // profile over grid
      {{{1, 0, 3}, {0, 1, 2}}, 10},  // walls over grid
      {{{0, 0, 2}, {1, 0, 1}}, 12},  // profile over walls
      {{{1, 1, 3}}, 1},              // grid over background
      {{}, 0},
  };
  for (const Tier tier : {Tier{160, 50}, Tier{80, 25}, Tier{80, 24}}) {
    for (const Case& c : cases) {
      Screen screen = graphics_screen();
      for (const Pixel& p : c.pixels) point(screen, p.x, p.y, p.attribute);
      const VtModel terminal = drawn(screen, {tier.columns, tier.rows});
      EXPECT_EQ(shown_pixel(terminal, tier.columns, tier.rows, 0, 0), c.colour)
          << tier.columns << " x " << tier.rows << ", " << c.pixels.size() << " pixels";
    }
  }
}

TEST(TerminalRender, NoThinLineIsLostInAnyTier) {
  Screen screen = graphics_screen();
  screen.draw_line(Point{0, 150}, Point{319, 150}, 3);  // a grid line
  screen.draw_line(Point{319, 0}, Point{319, 199}, 2);  // the right wall
  screen.draw_line(Point{0, 101}, Point{319, 101}, 1);  // a trace of the profile, over it
  for (const Tier tier : TIERS) {
    const VtModel terminal = drawn(screen, {tier.columns, tier.rows});
    const auto at = [&](int x, int y) {
      return shown_pixel(terminal, tier.columns, tier.rows, x, y);
    };
    for (int x = 0; x < Screen::WIDTH; ++x) {
      ASSERT_EQ(at(x, 101), 12) << tier.columns << " x " << tier.rows << ", x " << x;
      ASSERT_EQ(at(x, 150), x * tier.columns / Screen::WIDTH == tier.columns - 1 ? 10 : 1)
          << tier.columns << " x " << tier.rows << ", x " << x;
    }
    for (int y = 0; y < Screen::HEIGHT; ++y) {
      const bool on_trace =
          y * 2 * tier.rows / Screen::HEIGHT == 101 * 2 * tier.rows / Screen::HEIGHT;
      ASSERT_EQ(at(319, y), on_trace ? 12 : 10)
          << tier.columns << " x " << tier.rows << ", y " << y;
    }
  }
}

TEST(TerminalRender, EveryPixelAsItIsAt320By100) {
  Screen screen = graphics_screen();
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) point(screen, x, y, (x * x + 3 * y + x / 7) % 4);
  }
  const VtModel terminal = drawn(screen, {320, 100});
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) {
      ASSERT_EQ(shown_pixel(terminal, 320, 100, x, y), screen.palette(screen.pixel(x, y)))
          << "pixel " << x << ", " << y;
    }
  }
}

TEST(TerminalRender, ReportTextStaysReadableOverThePlot) {
  Screen screen = graphics_screen();
  for (int y = 8; y < 16; y += 3)
    screen.draw_line(Point{0, static_cast<double>(y)}, Point{319, static_cast<double>(y)}, 1);
  screen.draw_line(Point{20, 0}, Point{20, 199}, 2);
  screen.print_text("", PrintEnd::Newline);
  screen.print_text("Overflow in module", PrintEnd::Stay);  // on text row 2
  const std::string text = "Overflow in module";

  struct Case {
    Tier tier;
    int row;   // the terminal row that shows text row 2
    int step;  // terminal columns a character
  };
  for (const Case& c : {Case{{160, 50}, 2, 4}, Case{{80, 25}, 1, 2}, Case{{80, 24}, 1, 2}}) {
    const VtModel terminal = drawn(screen, {c.tier.columns, c.tier.rows});
    std::string expected;
    for (const char ch : text)
      expected += ch + std::string(static_cast<std::size_t>(c.step - 1), ' ');
    EXPECT_EQ(terminal.row_text(c.row).substr(0, expected.size()), expected) << c.tier.columns;
    for (std::size_t k = 0; k < text.size(); ++k) {
      const VtCell& cell = terminal.at(c.row, static_cast<int>(k) * c.step);
      EXPECT_EQ(cell.bg, 0) << c.tier.columns << ", character " << k;
      if (text[k] != ' ') {
        EXPECT_EQ(cell.fg, 1) << c.tier.columns << ", character " << k;
      }
    }
  }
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
    std::string bytes = encode_sixel(screen, scale);
    ASSERT_FALSE(bytes.empty());
    unsigned char* pixels = nullptr;
    unsigned char* palette = nullptr;
    int width = 0;
    int height = 0;
    int colours = 0;
    ASSERT_TRUE(SIXEL_SUCCEEDED(sixel_decode_raw(reinterpret_cast<unsigned char*>(bytes.data()),
                                                 static_cast<int>(bytes.size()), &pixels, &width,
                                                 &height, &palette, &colours, nullptr)));
    EXPECT_EQ(width, Screen::WIDTH * scale);
    EXPECT_EQ(height, Screen::HEIGHT * scale);
    int wrong = 0;
    for (int y = 0; y < height && wrong == 0; ++y) {
      for (int x = 0; x < width; ++x) {
        const unsigned char index = pixels[y * width + x];
        const int got = nearest_console_colour(&palette[3 * index]);
        const int want = screen.palette(screen.pixel(x / scale, y / scale));
        if (got != want && wrong++ == 0) {
          ADD_FAILURE() << "scale " << scale << ", pixel " << x << ", " << y << ": " << got;
        }
      }
    }
    std::free(pixels);
    std::free(palette);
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
  const TermFrame first = compose(screen, layout, size, dumb);
  EXPECT_EQ(encode_cells(nullptr, first, dumb), "\r\n  title\r\n");
  screen.set_text_viewport(22, 22);
  screen.print_text("Left Side ?", PrintEnd::Stay);
  const TermFrame second = compose(screen, layout, size, dumb);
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

}  // namespace
}  // namespace tervanok
