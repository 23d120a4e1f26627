// The icon drawn for each size: sharp lines of whole pixels, as wide as the size calls for, and
// the desktop's own background in its corners.
#include "console/window/window_icon.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tervanok {
namespace {

TEST(WindowIcon, EverySizeHasSharpFacesOfWholePixelsAndClearCorners) {
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::vector<std::uint32_t> icon = draw_icon(size);
    ASSERT_EQ(icon.size(), std::size_t(size) * std::size_t(size));
    const auto at = [&](int x, int y) {
      return icon[std::size_t(y) * std::size_t(size) + std::size_t(x)];
    };
    for (const int corner : {0, size - 1}) {
      EXPECT_EQ(at(corner, corner) >> 24, 0u) << size << ": a corner is not clear";
    }
    // Across the middle row, the hot face is a run of pixels of its colour at full strength,
    // one pixel at 16 and wider with the size, and the cold face another of white.
    const int row = size / 2;
    const int width = std::max(1, int(std::lround(size / 16.0)));
    int red = 0;
    int white = 0;
    for (int x = 0; x < size; ++x) {
      red += at(x, row) == 0xFFFF5555 ? 1 : 0;
      white += at(x, row) == 0xFFFFFFFF ? 1 : 0;
    }
    EXPECT_EQ(red, width) << size << " px: the hot face";
    EXPECT_EQ(white, width) << size << " px: the cold face";
  }
}

}  // namespace
}  // namespace tervanok
