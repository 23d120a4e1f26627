// A picture of attributes reduced to terminal cells of dots, one attribute a cell.
#include "console/terminal/dot_picture.hpp"

namespace tervanok {

namespace {

// The bit of the dot at (across, down) in its cell, in braille's numbering.
constexpr std::uint8_t dot_bit(int across, int down) {
  constexpr std::array<std::array<std::uint8_t, 4>, 2> BITS = {{{0, 1, 2, 6}, {3, 4, 5, 7}}};
  return static_cast<std::uint8_t>(
      1U << BITS[static_cast<std::size_t>(across)][static_cast<std::size_t>(down)]);
}

}  // namespace

std::vector<InkedCell> reduce_to_cells(const AttributePicture& picture, const DotGrid& grid,
                                       const AttributeRanking& ranking) {
  // Rank 0 for the paper, then higher the more an attribute matters.
  std::array<std::uint8_t, 4> rank{};
  for (std::size_t k = 0; k < ranking.size(); ++k) {
    rank[ranking[k] & 3U] = static_cast<std::uint8_t>(ranking.size() - k);
  }
  rank[0] = 0;
  const int dots_wide = grid.columns * grid.dots_across;
  const int dots_high = grid.rows * grid.dots_down;
  std::vector<std::uint8_t> dots(
      static_cast<std::size_t>(dots_wide) * static_cast<std::size_t>(dots_high), 0);
  std::vector<DotSpan> dot_columns(static_cast<std::size_t>(picture.width));
  for (int x = 0; x < picture.width; ++x)
    dot_columns[static_cast<std::size_t>(x)] = dots_under(x, picture.width, dots_wide);
  for (int y = 0; y < picture.height; ++y) {
    const DotSpan rows = dots_under(y, picture.height, dots_high);
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t attribute = picture.at(x, y) & 3U;
      if (attribute == 0) continue;
      const DotSpan columns = dot_columns[static_cast<std::size_t>(x)];
      for (int row = rows.first; row <= rows.last; ++row) {
        const auto from = static_cast<std::size_t>(row) * static_cast<std::size_t>(dots_wide);
        for (int column = columns.first; column <= columns.last; ++column) {
          std::uint8_t& dot = dots[from + static_cast<std::size_t>(column)];
          if (rank[attribute] > rank[dot]) dot = attribute;
        }
      }
    }
  }
  std::vector<InkedCell> cells(static_cast<std::size_t>(grid.columns) *
                               static_cast<std::size_t>(grid.rows));
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      InkedCell& cell = cells[static_cast<std::size_t>(row * grid.columns + column)];
      for (int down = 0; down < grid.dots_down; ++down) {
        for (int across = 0; across < grid.dots_across; ++across) {
          const std::uint8_t dot = dots[static_cast<std::size_t>(
              (row * grid.dots_down + down) * dots_wide + column * grid.dots_across + across)];
          if (dot == 0) continue;
          if (rank[dot] > rank[cell.attribute]) cell = InkedCell{dot, 0};
          if (dot == cell.attribute) cell.dots |= dot_bit(across, down);
        }
      }
    }
  }
  return cells;
}

}  // namespace tervanok
