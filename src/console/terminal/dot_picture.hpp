// A picture of attributes reduced to terminal cells of dots, one attribute a cell: the line art of
// the graphics screen in braille characters, or in one colour a cell.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tervanok {

// Attributes from the one that matters most to the one that matters least. Where pixels of several
// attributes fall into one cell, the cell shows the first of them. Only the program knows what its
// attributes stand for, so it hands this in; attribute 0, the paper, never inks a dot.
using AttributeRanking = std::array<std::uint8_t, 4>;

// Pixels of attributes 0 to 3, row by row from the top.
struct AttributePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> attributes;
  std::uint8_t at(int x, int y) const {
    return attributes[static_cast<std::size_t>(y * width + x)];
  }
};

// Cells, and the dots that each holds across and down: 2 x 4 for braille, 1 x 1 for one colour a
// cell. There are never more dots than pixels.
struct DotGrid {
  int columns = 0;
  int rows = 0;
  int dots_across = 2;
  int dots_down = 4;
};

// One cell: the attribute it shows, and the dots inked in it (bit k for dot k + 1 as braille
// numbers them: 1 to 3 down the left, 4 to 6 down the right, 7 and 8 the bottom pair). Attribute
// 0 has no dots.
struct InkedCell {
  std::uint8_t attribute = 0;
  std::uint8_t dots = 0;
  friend bool operator==(const InkedCell&, const InkedCell&) = default;
};

// The dot that a pixel's centre falls on: one dot a pixel, for whatever must stand in one place
// (the text's cells).
constexpr int dot_of(int pixel, int pixels, int dots) {
  return static_cast<int>((2 * static_cast<long>(pixel) + 1) * dots /
                          (2 * static_cast<long>(pixels)));
}

// The dots that a pixel falls under, first to last: every dot whose span the pixel's span
// overlaps. Where the dots are coarser than the pixels, a pixel that straddles two dots inks both,
// so that a thin line drawn as a staircase of pixels is never broken where it is scaled down.
struct DotSpan {
  int first = 0;
  int last = 0;
};
constexpr DotSpan dots_under(int pixel, int pixels, int dots) {
  return DotSpan{static_cast<int>(static_cast<long>(pixel) * dots / pixels),
                 static_cast<int>((static_cast<long>(pixel + 1) * dots - 1) / pixels)};
}

// Each dot takes the most important attribute among the pixels that fall under it; each cell the
// most important among its dots, and only the dots of that attribute are inked: a dot of the grid
// beside a trace is dropped rather than painted in the trace's colour, and every pixel of the
// cell's colour inks every dot it falls under.
std::vector<InkedCell> reduce_to_cells(const AttributePicture& picture, const DotGrid& grid,
                                       const AttributeRanking& ranking);

// The braille character with those dots inked.
constexpr char32_t braille(std::uint8_t dots) { return U'\u2800' + dots; }

}  // namespace tervanok
