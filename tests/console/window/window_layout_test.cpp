// The window's layout as pure functions: the picture at 4:3, the text at one size around it, the
// picture resampled to any size, the status line wrapped, the buttons beside it.
#include "console/window/window_layout.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervanok {
namespace {

std::string size_text(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

TEST(WindowLayout, ThePictureIs4To3WithTheTextAroundItAtOneReadableSize) {
  const WindowSize sizes[] = {{640, 400},   {640, 480},   {960, 720},   {1100, 860},
                              {1280, 1024}, {1920, 1080}, {2560, 1440}, {800, 1000}};
  for (const WindowSize size : sizes) {
    SCOPED_TRACE(size_text(size.width, size.height));
    const WindowLayout l = lay_out_window(size.width, size.height);
    const Rect& p = l.picture;
    EXPECT_EQ(p.width * 3, p.height * 4);
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    // The letters, seven of the glyph's eight rows, at least 2.5 % of the window's height.
    EXPECT_GE(7 * l.text.scale_y * 1000, 25 * size.height);
    EXPECT_LE(l.text.scale_x, l.text.scale_y);
    // Faces above the picture, the node scale below it, the band below that, all inside the
    // window and none over the picture.
    EXPECT_LE(l.faces.y + l.faces.height, p.y);
    EXPECT_GE(l.faces.y, 0);
    EXPECT_GE(l.nodes.y, p.y + p.height);
    EXPECT_GE(l.band.y, l.nodes.y + l.nodes.height);
    EXPECT_LE(l.band.y + l.band.height, size.height);
    // Room beside the picture for the temperature scale: "900" and its degree sign.
    EXPECT_GE(p.x, 4 * l.text.cell_width());
    // The band holds its rows of text.
    const BandParts band = lay_out_band(l, true);
    EXPECT_GE(band.status.y, l.band.y);
    EXPECT_LE(band.status.y + band.status.height, size.height);
    EXPECT_LE(band.note.y + band.note.height, size.height);
  }
  // The same size of text whatever the window's width.
  EXPECT_EQ(lay_out_window(960, 720).text, lay_out_window(1280, 720).text);
  // A window too small for text shows the picture alone.
  const WindowLayout tiny = lay_out_window(60, 45);
  EXPECT_EQ(tiny.picture, (Rect{0, 0, 60, 45}));
  EXPECT_EQ(tiny.faces.height, 0);
}

TEST(WindowLayout, TheButtonsStandInOrderAtTheBandsRightAndTheStatusLineHasTheRest) {
  const WindowLayout l = lay_out_window(960, 720);
  const BandParts with = lay_out_band(l, true);
  int right_of_last = 0;
  for (const Rect& button : with.buttons) {
    EXPECT_GT(button.width, 0);
    EXPECT_GE(button.x, right_of_last);
    EXPECT_GE(button.x, with.status.x + with.status.width) << "not over the status line";
    EXPECT_GE(button.y, l.band.y);
    right_of_last = button.x + button.width;
  }
  EXPECT_LE(right_of_last, 960);
  EXPECT_GE(with.note.y, with.buttons[0].y + with.buttons[0].height);
  // The status line's usual words fit its first row beside the buttons.
  EXPECT_GE(with.status.width / l.text.cell_width(), 34);
  // A held picture has no buttons, and its line the band's whole width.
  const BandParts without = lay_out_band(l, false);
  EXPECT_EQ(without.buttons[0].width, 0);
  EXPECT_GT(without.status.width, with.status.width);
  EXPECT_EQ(without.status.x, with.status.x);
}

TEST(WindowLayout, ResampledBlocksKeepTheirColoursAndEveryLineItsInk) {
  // A white column and row, one pixel each, on black, and a red pixel in a corner.
  Image picture;
  picture.width = 8;
  picture.height = 5;
  picture.rgb.assign(40, 0);
  for (int y = 0; y < 5; ++y) picture.rgb[static_cast<std::size_t>(y * 8 + 3)] = 0xFFFFFF;
  for (int x = 0; x < 8; ++x) picture.rgb[static_cast<std::size_t>(2 * 8 + x)] = 0xFFFFFF;
  picture.rgb[0] = 0xFF0000;
  struct Case {
    int width;
    int height;
  };
  for (const Case c : {Case{16, 10}, Case{20, 15}, Case{27, 13}, Case{8, 5}}) {
    SCOPED_TRACE(size_text(c.width, c.height));
    const Image out = resample_picture(picture, c.width, c.height);
    ASSERT_EQ(out.width, c.width);
    ASSERT_EQ(out.height, c.height);
    // Each block's middle is its own colour.
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(out.at((2 * x + 1) * c.width / 16, (2 * y + 1) * c.height / 10), picture.at(x, y))
            << x << "," << y;
      }
    }
    // The white column's ink along the top row (away from the white row) is its width scaled:
    // no line is thinned or lost where the blocks are not whole.
    long ink = 0;
    for (int x = 0; x < c.width; ++x) ink += static_cast<long>(out.at(x, 0) & 0xFF);
    EXPECT_NEAR(static_cast<double>(ink), 255.0 * c.width / 8, c.width) << "blue of row 0";
  }
  // Whole scales give whole blocks, nothing blended.
  const Image doubled = resample_picture(picture, 16, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(doubled.at(x, y), picture.at(x / 2, y / 2));
  }
}

TEST(WindowLayout, AStatusLineWrapsAfterItsPartsThenAtSpaces) {
  const std::string dot = " \xFA ";
  struct Case {
    std::string text;
    int columns;
    int rows;
    std::vector<std::string> wrapped;
  };
  const Case cases[] = {
      {"node 37 of 100", 20, 2, {"node 37 of 100"}},
      {"batch 12" + dot + "595 steps" + dot + "Fo = 0.0233",
       24,
       2,
       {"batch 12" + dot + "595 steps", "Fo = 0.0233"}},
      {"Stopped by a key after batch 12" + dot + "R: again",
       20,
       3,
       {"Stopped by a key", "after batch 12", "R: again"}},
      {"Stopped by a key after batch 12" + dot + "R: again",
       20,
       2,
       {"Stopped by a key", "after batch 12"}},
      {"abcdefghij", 4, 3, {"abcd", "efgh", "ij"}},
      {"", 10, 2, {}},
      {"anything", 0, 2, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, c.columns, c.rows), c.wrapped) << c.text;
}

TEST(WindowLayout, OpensAt4To3AsLargeAsTheDesktopLeavesRoomFor) {
  struct Case {
    int desktop_width;
    int desktop_height;
    int width;
    int height;
  };
  const Case cases[] = {
      {1600, 1200, 1440, 1080}, {1920, 1040, 1280, 960}, {1920, 1020, 1280, 960},
      {1280, 1024, 960, 720},   {1366, 728, 640, 480},   {3840, 2160, 2592, 1944},
      {800, 600, 640, 480},     {320, 240, 640, 480},
  };
  for (const Case& c : cases) {
    const WindowSize size = initial_window_size(c.desktop_width, c.desktop_height);
    EXPECT_EQ(size.width, c.width) << c.desktop_width << "x" << c.desktop_height;
    EXPECT_EQ(size.height, c.height) << c.desktop_width << "x" << c.desktop_height;
  }
}

}  // namespace
}  // namespace tervanok
