// The plot frame, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "plot/plot.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

using testing::TestFrontend;

// Checks every pixel the frame leaves on the screen, then checks that drawing the walls a second
// time does no damage. Both tests build a fresh console over a TestFrontend, let draw_plot_frame
// draw with a default RunState and read the screen back. The sets here hold the expected rows and
// columns, so a pixel's attribute follows from its position alone.
const std::set<int> GRID_ROWS = {199, 177, 155, 133, 111, 88, 66, 44, 22, 0};
// Nodes 10, 20 and so on to 90, with nodes 0 to 101 spread over columns 0 to 319: node 50 falls at
// 50 * 319 / 101 = 157.9, so 158.
const std::set<int> GRID_COLUMNS = {32, 63, 95, 126, 158, 190, 221, 253, 284};
const std::set<int> WALL_COLUMNS = {0, 316, 3, 319};

std::vector<std::uint8_t> pixels_of(const Screen& screen) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) pixels.push_back(screen.pixel(x, y));
  }
  return pixels;
}

TEST(PlotFrame, LiesOnItsPixelsWithWallsOverGrid) {
  TestFrontend frontend;
  Console console(frontend);
  RunState state;
  draw_plot_frame(console, state);
  const Screen& screen = console.screen();

  ASSERT_EQ(screen.mode(), ScreenMode::Graphics);
  EXPECT_EQ(screen.palette(ATTR_BACKGROUND), 0);
  EXPECT_EQ(screen.palette(ATTR_PROFILE), 12);
  EXPECT_EQ(screen.palette(ATTR_WALL), 10);
  EXPECT_EQ(screen.palette(ATTR_GRID), 1);
  EXPECT_EQ(screen.border(), 0);
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) {
      // The order of the choices settles the crossings: pixel (3, 88) is in both a wall column and
      // a grid row and must be wall.
      const int expected = WALL_COLUMNS.count(x)                         ? ATTR_WALL
                           : GRID_COLUMNS.count(x) || GRID_ROWS.count(y) ? ATTR_GRID
                                                                         : ATTR_BACKGROUND;
      ASSERT_EQ(screen.pixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(screen.last_point(), (PixelPoint{319, 0}));
  EXPECT_EQ(state.node, 2);
}

TEST(PlotFrame, WallsDrawnAgainChangeNothingButRestoreWhatATraceCrossed) {
  TestFrontend frontend;
  Console console(frontend);
  RunState state;
  draw_plot_frame(console, state);
  const std::vector<std::uint8_t> frame = pixels_of(console.screen());
  draw_walls(console, state);
  EXPECT_EQ(pixels_of(console.screen()), frame);

  // A profile that runs along rows 50 and 150 crosses every wall column and the gaps between.
  console.draw_line(Point{0, 674}, Point{101, 674}, ATTR_PROFILE);
  console.draw_line(Point{0, 222}, Point{101, 222}, ATTR_PROFILE);
  draw_walls(console, state);
  const Screen& screen = console.screen();
  for (const int x : WALL_COLUMNS) {
    for (int y = 0; y < Screen::HEIGHT; ++y)
      ASSERT_EQ(screen.pixel(x, y), ATTR_WALL) << x << "," << y;
  }
  const int row = int(screen.to_pixel(Point{0, 674}).y);
  // These columns lie between the paired walls, 0 with 3 and 316 with 319, so the trace must
  // survive here while its wall pixels are overwritten.
  for (const int x : {1, 2, 317, 318}) EXPECT_EQ(screen.pixel(x, row), ATTR_PROFILE) << x;
  EXPECT_EQ(screen.last_point(), (PixelPoint{319, 0}));
}

}  // namespace
}  // namespace tervanok
