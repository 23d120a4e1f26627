// The emulated display: print zones, wrapping, scrolling, the world window, lines and clipping.
#include "console/screen.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "console/font.hpp"
#include "console/screen_image.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

using testing::row_text;

struct Print {
  std::string text;
  PrintEnd end;
};

struct PrintCase {
  const char* name;
  int columns;
  std::vector<Print> prints;
  int row, column;   // where the cursor ends
  int text_row;      // a row to look at
  std::string text;  // what it starts with
};

class PrintTextTest : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintTextTest, PutsTextAndCursorWhereTheEndSays) {
  const PrintCase& c = GetParam();
  Screen screen;
  screen.set_text_width(c.columns);
  for (const Print& p : c.prints) screen.print_text(p.text, p.end);
  EXPECT_EQ(screen.cursor_row(), c.row);
  EXPECT_EQ(screen.cursor_column(), c.column);
  EXPECT_EQ(row_text(screen, c.text_row).substr(0, c.text.size()), c.text);
}

const std::string X14(14, 'x');
const std::string X80(80, 'x');

INSTANTIATE_TEST_SUITE_P(
    Ends, PrintTextTest,
    ::testing::Values(
        PrintCase{"EmptyZoneIsFourteenSpaces", 80, {{"", PrintEnd::NextZone}}, 1, 15, 1, ""},
        PrintCase{"ZoneAfterText", 80, {{"ab", PrintEnd::NextZone}}, 1, 15, 1, "ab   "},
        PrintCase{
            "ZoneFromAZoneStartGoesToTheNext", 80, {{X14, PrintEnd::NextZone}}, 1, 29, 1, X14},
        PrintCase{"LastWholeZone",
                  80,
                  {{std::string(42, 'a'), PrintEnd::NextZone}},
                  1,
                  57,
                  1,
                  std::string(42, 'a')},
        PrintCase{"ZoneTooNarrowIsANewLine",
                  80,
                  {{std::string(56, 'a'), PrintEnd::NextZone}},
                  2,
                  1,
                  1,
                  std::string(56, 'a')},
        PrintCase{"ZonesAtFortyColumns",
                  40,
                  {{"", PrintEnd::NextZone}, {"", PrintEnd::NextZone}},
                  2,
                  1,
                  1,
                  ""},
        PrintCase{"Stay", 80, {{"abc", PrintEnd::Stay}}, 1, 4, 1, "abc"},
        PrintCase{"Newline", 80, {{"abc", PrintEnd::Newline}}, 2, 1, 1, "abc"},
        PrintCase{
            "EmptyNewline", 80, {{"", PrintEnd::Newline}, {"", PrintEnd::Newline}}, 3, 1, 1, "   "},
        PrintCase{"TooLongForTheRestStartsANewLine",
                  80,
                  {{std::string(74, '-'), PrintEnd::Stay}, {"abcdefgh", PrintEnd::Stay}},
                  2,
                  9,
                  2,
                  "abcdefgh "},
        PrintCase{"ExactlyTheRestStaysOnTheRow",
                  80,
                  {{std::string(74, '-'), PrintEnd::Stay}, {"abcdef", PrintEnd::Stay}},
                  1,
                  81,
                  1,
                  std::string(74, '-') + "abcdef"},
        PrintCase{"LongerThanARowWraps", 80, {{X80 + "yyyyy", PrintEnd::Stay}}, 2, 6, 2, "yyyyy "},
        PrintCase{"FullRowThenNewlineIsOneLine", 80, {{X80, PrintEnd::Newline}}, 2, 1, 1, X80},
        PrintCase{"FullRowThenTextWraps",
                  80,
                  {{X80, PrintEnd::Stay}, {"z", PrintEnd::Stay}},
                  2,
                  2,
                  2,
                  "z "}),
    [](const ::testing::TestParamInfo<PrintCase>& param) { return std::string(param.param.name); });

TEST(ScreenScrolling, NewlineOnTheBottomRowScrollsOnlyTheTextArea) {
  Screen screen;
  screen.set_text_colours(15, 1);
  screen.clear();
  screen.print_text("above", PrintEnd::Stay);
  screen.set_text_viewport(22, 22);
  screen.print_text("first", PrintEnd::Newline);
  EXPECT_EQ(row_text(screen, 22), std::string(80, ' '));
  EXPECT_EQ(screen.cell(22, 1), (Cell{' ', 15, 1}));
  EXPECT_EQ(screen.cursor_row(), 22);
  EXPECT_EQ(row_text(screen, 1, 1, 5), "above");

  screen.set_text_viewport(3, 5);
  for (const char* line : {"a", "b", "c", "d"}) screen.print_text(line, PrintEnd::Newline);
  EXPECT_EQ(row_text(screen, 3, 1, 2), "c ");
  EXPECT_EQ(row_text(screen, 4, 1, 2), "d ");
  EXPECT_EQ(row_text(screen, 5, 1, 2), "  ");
  EXPECT_EQ(row_text(screen, 6, 1, 2), "  ");
  EXPECT_EQ(row_text(screen, 1, 1, 5), "above");
}

TEST(ScreenScrolling, TheWholeAreaLeavesRowTwentyFiveAlone) {
  Screen screen;
  for (int i = 1; i <= 25; ++i) screen.print_text(std::to_string(i), PrintEnd::Newline);
  EXPECT_EQ(row_text(screen, 1, 1, 2), "3 ");
  EXPECT_EQ(row_text(screen, 23, 1, 2), "25");
  EXPECT_EQ(row_text(screen, 24, 1, 2), "  ");
  EXPECT_EQ(row_text(screen, 25, 1, 2), "  ");
}

TEST(ScreenModes, GraphicsModeStartsFresh) {
  Screen screen;
  screen.set_text_viewport(22, 22);
  screen.set_mode(ScreenMode::Graphics);
  EXPECT_EQ(screen.columns(), 40);
  EXPECT_EQ(screen.viewport_top(), 1);
  EXPECT_EQ(screen.viewport_bottom(), 24);
  EXPECT_FALSE(screen.cursor_visible());
  EXPECT_FALSE(screen.has_world_window());
  EXPECT_EQ(screen.last_point(), (PixelPoint{160, 100}));
  screen.set_mode(ScreenMode::Text);
  EXPECT_EQ(screen.columns(), 80);
}

struct MappingCase {
  double x, y;
  long column, row;
};

TEST(WorldWindow, MapsThePlotCoordinatesToTheirPixels) {
  Screen screen;
  screen.set_mode(ScreenMode::Graphics);
  screen.set_world_window(0, 0, 101, 900);
  const std::vector<MappingCase> cases = {
      {0, 0, 0, 199},     {1, 100, 3, 177},   {10, 200, 32, 155}, {20, 300, 63, 133},
      {30, 400, 95, 111}, {40, 500, 126, 88}, {50, 600, 158, 66}, {60, 700, 190, 44},
      {70, 800, 221, 22}, {80, 900, 253, 0},  {90, 0, 284, 199},  {100, 0, 316, 199},
      {101, 0, 319, 199}, {102, 0, 322, 199}, {-1, -100, -3, 221}};
  for (const MappingCase& c : cases) {
    EXPECT_EQ(screen.to_pixel(Point{c.x, c.y}), (PixelPoint{c.column, c.row})) << c.x << "," << c.y;
  }
}

TEST(WorldWindow, RoundsHalvesToEven) {
  Screen screen;
  screen.set_mode(ScreenMode::Graphics);
  screen.set_world_window(0, 0, 638, 398);  // half a pixel a unit
  for (const auto& [x, column] :
       std::vector<std::pair<double, long>>{{1, 0}, {3, 2}, {5, 2}, {7, 4}}) {
    EXPECT_EQ(screen.to_pixel(Point{x, 398}).x, column) << x;
  }
  EXPECT_EQ(screen.to_pixel(Point{0, 397}).y, 0);  // 0.5
  EXPECT_EQ(screen.to_pixel(Point{0, 395}).y, 2);  // 1.5
}

int count_attribute(const Screen& screen, int attribute) {
  int count = 0;
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) count += screen.pixel(x, y) == attribute;
  }
  return count;
}

struct ClipCase {
  const char* name;
  Point from, to;
  int pixels;            // how many land on the screen
  PixelPoint first_lit;  // one of them
};

TEST(Lines, AreClippedAtEveryEdgeAndKeepTheUnclippedEnd) {
  const std::vector<ClipCase> cases = {
      {"across left and right", {-50, 100}, {400, 100}, 320, {0, 100}},
      {"across top and bottom", {10, -30}, {10, 300}, 200, {10, 0}},
      {"off the left", {-5, 10}, {-1, 190}, 0, {}},
      {"off the right", {320, 0}, {500, 199}, 0, {}},
      {"off the top", {0, -1}, {319, -8}, 0, {}},
      {"off the bottom", {0, 200}, {319, 260}, 0, {}},
      {"into a corner", {-10, -10}, {5, 5}, 6, {0, 0}},
      {"out of a corner", {314, 194}, {330, 210}, 6, {319, 199}},
  };
  for (const ClipCase& c : cases) {
    Screen screen;
    screen.set_mode(ScreenMode::Graphics);
    screen.draw_line(c.from, c.to, 2);
    EXPECT_EQ(count_attribute(screen, 2), c.pixels) << c.name;
    if (c.pixels > 0) {
      EXPECT_EQ(screen.pixel(int(c.first_lit.x), int(c.first_lit.y)), 2) << c.name;
    }
    EXPECT_EQ(screen.last_point(), (PixelPoint{long(c.to.x), long(c.to.y)})) << c.name;
  }
}

// A run with an unstable diffusion number draws temperatures far past the range of a pixel, and
// then infinities and NaNs. Such a point lies far beyond the edge (a NaN above the top), and the
// line to it is clipped like any other: never an integer conversion out of range.
TEST(Lines, ToPointsPastAnyPixelAreClippedAtTheEdge) {
  constexpr double HUGE_Y = 3.4e38;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    double y;
    int top, bottom;  // the rows that the line from (50, 450) covers in column 50
  };
  const Case cases[] = {
      {"far above", HUGE_Y, 0, 100},  {"far below", -HUGE_Y, 100, 199},
      {"plus infinity", inf, 0, 100}, {"minus infinity", -inf, 100, 199},
      {"not a number", nan, 0, 100},
  };
  for (const Case& c : cases) {
    Screen screen;
    screen.set_mode(ScreenMode::Graphics);
    screen.set_world_window(0, 0, 101, 900);
    screen.set_point(Point{50, 450}, 1);
    screen.draw_line_to(Point{50, c.y}, 1);
    const int column = static_cast<int>(screen.to_pixel(Point{50, 0}).x);
    for (int y = 0; y < Screen::HEIGHT; ++y) {
      EXPECT_EQ(screen.pixel(column, y), y >= c.top && y <= c.bottom ? 1 : 0) << c.name << " " << y;
    }
    EXPECT_EQ(count_attribute(screen, 1), c.bottom - c.top + 1) << c.name;
    // And on from there, back onto the screen.
    screen.draw_line_to(Point{51, 450}, 2);
    EXPECT_EQ(screen.pixel(static_cast<int>(screen.to_pixel(Point{51, 450}).x), 100), 2) << c.name;
  }
}

TEST(Lines, ContinueFromAnOffScreenLastPoint) {
  Screen screen;
  screen.set_mode(ScreenMode::Graphics);
  screen.set_point(Point{-20, 50}, 1);
  EXPECT_EQ(count_attribute(screen, 1), 0);
  EXPECT_EQ(screen.last_point(), (PixelPoint{-20, 50}));
  screen.draw_line_to(Point{9, 50}, 1);
  EXPECT_EQ(count_attribute(screen, 1), 10);
  screen.draw_line_to(Point{9, 52});  // no attribute: the default one
  EXPECT_EQ(screen.pixel(9, 51), Screen::DEFAULT_ATTRIBUTE);
  EXPECT_EQ(screen.pixel(9, 52), Screen::DEFAULT_ATTRIBUTE);
}

TEST(Lines, SlopedLinesAreUnbrokenAndIncludeBothEnds) {
  Screen screen;
  screen.set_mode(ScreenMode::Graphics);
  screen.draw_line(Point{3, 7}, Point{40, 20}, 1);
  EXPECT_EQ(count_attribute(screen, 1), 38);  // one pixel a column
  EXPECT_EQ(screen.pixel(3, 7), 1);
  EXPECT_EQ(screen.pixel(40, 20), 1);
}

TEST(Palette, RecoloursWhatIsAlreadyDrawnAndAttributeZeroSetsTheBorder) {
  Screen screen;
  screen.set_mode(ScreenMode::Graphics);
  screen.set_point(Point{5, 5}, 1);
  screen.set_palette(1, 12);
  EXPECT_EQ(render_screen(screen).at(5, 5), CONSOLE_RGB[12]);
  screen.set_palette(1, 2);
  EXPECT_EQ(render_screen(screen).at(5, 5), CONSOLE_RGB[2]);
  screen.set_palette(0, 4);
  EXPECT_EQ(screen.border(), 4);
  EXPECT_EQ(render_screen(screen).at(0, 0), CONSOLE_RGB[4]);
}

TEST(GraphicsText, ReplacesItsCellWithTheGlyphInTheDefaultAttribute) {
  Screen screen;
  screen.set_mode(ScreenMode::Graphics);
  screen.draw_line(Point{0, 12}, Point{319, 12}, 1);  // through row 2 of the text
  screen.set_text_viewport(2, 24);
  screen.print_text("Hi", PrintEnd::Stay);
  EXPECT_EQ(screen.cell(2, 1).ch, 'H');
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 16; ++gx) {
      const Glyph& glyph = glyph_for(gx < 8 ? 'H' : 'i');
      const bool ink = (glyph[static_cast<std::size_t>(gy)] >> (7 - gx % 8)) & 1U;
      EXPECT_EQ(screen.pixel(gx, 8 + gy), ink ? 3 : 0) << gx << "," << gy;
    }
  }
  EXPECT_EQ(screen.pixel(16, 12), 1);  // the line goes on beside the text
}

// Room for a screen, to make one where other bytes lay before.
struct ScreenRoom {
  alignas(Screen) unsigned char bytes[sizeof(Screen)];
};

Screen& make_screen_in(ScreenRoom& room, unsigned char byte) {
  std::memset(room.bytes, byte, sizeof room.bytes);
  return *::new (room.bytes) Screen;
}

// The pixels are written out only when something is first drawn on them: whatever comes first, a
// screen made in memory that held other bytes shows what one made in zeroed memory shows.
TEST(ScreenPixels, AreOnlyWhatWasDrawnWhateverTheirMemoryHeldBefore) {
  using Graphics = std::function<void(Screen&)>;
  const auto graphics = [](const Graphics& then) {
    return [then](Screen& screen) {
      screen.set_mode(ScreenMode::Graphics);
      then(screen);
    };
  };
  int ink = 0;  // of the glyphs of "Hi"
  for (const char ch : {'H', 'i'}) {
    for (const unsigned bits : glyph_for(static_cast<unsigned char>(ch)))
      ink += std::popcount(bits);
  }
  const struct {
    const char* name;
    Graphics draw;
    int lit;  // pixels not 0
  } cases[] = {
      {"text alone", [](Screen& screen) { screen.print_text("text", PrintEnd::Newline); }, 0},
      {"the graphics mode alone", graphics([](Screen&) {}), 0},
      {"a point", graphics([](Screen& screen) {
         screen.set_point(Point{5, 5}, 1);
       }),
       1},
      {"a line", graphics([](Screen& screen) {
         screen.draw_line({3, 7}, {40, 20}, 2);
       }),
       38},
      {"text", graphics([](Screen& screen) { screen.print_text("Hi", PrintEnd::Stay); }), ink},
      {"a scroll first", graphics([](Screen& screen) {
         screen.set_text_viewport(24, 24);
         screen.print_text("", PrintEnd::Newline);
       }),
       0},
      {"a line, then a clear", graphics([](Screen& screen) {
         screen.draw_line({0, 0}, {319, 199}, 1);
         screen.clear();
       }),
       0},
      {"a clear, then a point", graphics([](Screen& screen) {
         screen.draw_line({0, 0}, {319, 199}, 1);
         screen.clear();
         screen.set_point(Point{7, 9}, 3);
       }),
       1},
      {"the text mode again", graphics([](Screen& screen) {
         screen.draw_line({0, 199}, {319, 0}, 1);
         screen.set_mode(ScreenMode::Text);
       }),
       320},
  };
  const auto zeroed = std::make_unique<ScreenRoom>();
  const auto used = std::make_unique<ScreenRoom>();
  for (const auto& c : cases) {
    Screen& expected = make_screen_in(*zeroed, 0);
    Screen& screen = make_screen_in(*used, 0xA5);
    c.draw(expected);
    c.draw(screen);
    int differ = 0;
    int lit = 0;
    for (int y = 0; y < Screen::HEIGHT; ++y) {
      for (int x = 0; x < Screen::WIDTH; ++x) {
        differ += screen.pixel(x, y) != expected.pixel(x, y);
        lit += screen.pixel(x, y) != 0;
      }
    }
    EXPECT_EQ(differ, 0) << c.name;
    EXPECT_EQ(lit, c.lit) << c.name;
  }
}

TEST(TextImage, IsEightPixelsACharacterInTheCellColours) {
  Screen screen;
  screen.set_text_colours(15, 1);
  screen.clear();
  screen.print_text("T", PrintEnd::Stay);
  const Image image = render_screen(screen);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 200);
  const Glyph& glyph = glyph_for('T');
  for (int gx = 0; gx < 8; ++gx) {
    const bool ink = (glyph[0] >> (7 - gx)) & 1U;
    EXPECT_EQ(image.at(gx, 0), ink ? CONSOLE_RGB[15] : CONSOLE_RGB[1]);
  }
  EXPECT_EQ(image.at(639, 199), CONSOLE_RGB[1]);
}

}  // namespace
}  // namespace tervanok
