// The reduction of line art to cells of dots: small pictures and the dots they must give.
#include "console/terminal/dot_picture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tervanok {
namespace {

// Pictures as text, a character a pixel or a dot: '.' the paper, 'p' the profile, 'w' a wall,
// 'g' the grid, the plot's attributes 0 to 3.
constexpr AttributeRanking PLOT_RANKING = {1, 2, 3, 0};
constexpr std::string_view LETTERS = ".pwg";

AttributePicture picture_of(const std::vector<std::string>& rows) {
  AttributePicture picture{static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), {}};
  for (const std::string& row : rows) {
    for (const char c : row)
      picture.attributes.push_back(static_cast<std::uint8_t>(LETTERS.find(c)));
  }
  return picture;
}

// The cells drawn back as dots, each inked dot in its cell's attribute.
std::vector<std::string> dots_of(const std::vector<InkedCell>& cells, const DotGrid& grid) {
  std::vector<std::string> rows(
      static_cast<std::size_t>(grid.rows * grid.dots_down),
      std::string(static_cast<std::size_t>(grid.columns * grid.dots_across), '.'));
  constexpr int BIT[2][4] = {{0, 1, 2, 6}, {3, 4, 5, 7}};
  for (int row = 0; row < grid.rows; ++row) {
    for (int column = 0; column < grid.columns; ++column) {
      const InkedCell& cell = cells[static_cast<std::size_t>(row * grid.columns + column)];
      for (int down = 0; down < grid.dots_down; ++down) {
        for (int across = 0; across < grid.dots_across; ++across) {
          if ((cell.dots >> BIT[across][down] & 1U) == 0) continue;
          rows[static_cast<std::size_t>(row * grid.dots_down + down)]
              [static_cast<std::size_t>(column * grid.dots_across + across)] =
                  LETTERS[cell.attribute];
        }
      }
    }
  }
  return rows;
}

TEST(DotPicture, SmallPicturesGiveTheirCells) {
  struct Case {
    const char* what;
    std::vector<std::string> pixels;
    DotGrid grid;
    AttributeRanking ranking;
    std::vector<std::string> dots;
  };
  const std::vector<Case> cases = {
      {"one dot a pixel: every dot as it is",
       {"p..g", ".p.g", "...g", "ww.g"},
       {2, 1, 2, 4},
       PLOT_RANKING,
       {"p..g", ".p.g", "...g", "...g"}},  // the wall's dots share a cell with the profile's
      {"a trace crossing a grid line: the grid's dot beside the trace is dropped, not painted",
       {".p..", "gpgg", ".p..", ".p.."},
       {2, 1, 2, 4},
       PLOT_RANKING,
       {".p..", ".pgg", ".p..", ".p.."}},
      {"the same with the grid ranked first: the ranking is the caller's",
       {".p..", "gpgg", ".p..", ".p.."},
       {2, 1, 2, 4},
       {3, 1, 2, 0},
       {"....", "g.gg", "....", "...."}},
      {"a wall over the grid",
       {"w...", "wggg", "w...", "w..."},
       {2, 1, 2, 4},
       PLOT_RANKING,
       {"w...", "w.gg", "w...", "w..."}},
      {"half size: two lines one dot apart stay one dot apart",
       {"....", "pppp", "....", "....", "pppp", "....", "....", "...."},
       {1, 1, 2, 4},
       PLOT_RANKING,
       {"pp", "..", "pp", ".."}},
      {"half size: a pixel of the grid and one of the profile on one dot: the profile's dot",
       {"g...", ".p..", "....", "....", "....", "....", "....", "...."},
       {1, 1, 2, 4},
       PLOT_RANKING,
       {"p.", "..", "..", ".."}},
      {"half size: a thin line on the last pixel is kept",
       {"...p", "...p", "...p", "...p", "...p", "...p", "...p", "...p"},
       {1, 1, 2, 4},
       PLOT_RANKING,
       {".p", ".p", ".p", ".p"}},
      {"three pixels to two dots: a line on the middle pixel falls under both dots",
       {".p.", ".p.", ".p.", ".p."},
       {1, 1, 2, 4},
       PLOT_RANKING,
       {"pp", "pp", "pp", "pp"}},
      {"three pixels to two dots: a staircase stays joined where its step straddles",
       {"p..", "p..", ".p.", "..p"},
       {1, 1, 2, 4},
       PLOT_RANKING,
       {"p.", "p.", "pp", ".p"}},
      {"one colour a cell: the most important attribute, its dot alone",
       {"gp", "ww"},
       {2, 2, 1, 1},
       PLOT_RANKING,
       {"gp", "ww"}},
      {"one colour a cell, coarser: the profile wins the cell",
       {"gg", "gp"},
       {1, 1, 1, 1},
       PLOT_RANKING,
       {"p"}},
      {"nothing but paper: no dot",
       {"....", "....", "....", "...."},
       {2, 1, 2, 4},
       PLOT_RANKING,
       {"....", "....", "....", "...."}},
  };
  for (const Case& c : cases) {
    const std::vector<InkedCell> cells = reduce_to_cells(picture_of(c.pixels), c.grid, c.ranking);
    EXPECT_EQ(dots_of(cells, c.grid), c.dots) << c.what;
  }
}

// A line one pixel wide, at every phase of the dot grid and at the scales the terminal sizes give:
// on every dot whose span overlaps the pixel's (one or two where the dots are coarser), so that a
// staircase of pixels stays joined; at one dot a pixel on its own dot alone.
TEST(DotPicture, OnePixelLinesInkEveryDotTheyFallUnder) {
  struct Scale {
    int pixels;
    int cells;
    bool across;  // lines across a picture this high, else lines down one this wide
  };
  for (const Scale s : {Scale{320, 61, false}, Scale{320, 83, false}, Scale{320, 112, false},
                        Scale{320, 131, false}, Scale{320, 160, false}, Scale{200, 23, true},
                        Scale{200, 31, true}, Scale{200, 42, true}, Scale{200, 50, true}}) {
    const int dots = s.cells * (s.across ? 4 : 2);
    const DotGrid grid = s.across ? DotGrid{1, s.cells, 2, 4} : DotGrid{s.cells, 1, 2, 4};
    int last_dot = -1;
    for (int at = 0; at < s.pixels; ++at) {
      // The other way one pixel a dot, so that the line's length shows as it is.
      AttributePicture picture{s.across ? 2 : s.pixels, s.across ? s.pixels : 4, {}};
      picture.attributes.assign(static_cast<std::size_t>(picture.width * picture.height), 0);
      for (int k = 0; k < (s.across ? 2 : 4); ++k) {
        const int x = s.across ? k : at;
        const int y = s.across ? at : k;
        picture.attributes[static_cast<std::size_t>(y * picture.width + x)] = 1;
      }
      const std::vector<std::string> shown =
          dots_of(reduce_to_cells(picture, grid, PLOT_RANKING), grid);
      std::vector<int> inked;
      std::vector<int> under;
      for (int d = 0; d < dots; ++d) {
        const std::string line = s.across ? shown[static_cast<std::size_t>(d)] : shown[0];
        const char c = s.across ? line[0] : line[static_cast<std::size_t>(d)];
        if (c == 'p') inked.push_back(d);
        // Dot d spans [d, d + 1) pixels / dots, the pixel [at, at + 1): overlap, in whole units.
        if (d * s.pixels < (at + 1) * dots && (d + 1) * s.pixels > at * dots) under.push_back(d);
      }
      ASSERT_EQ(inked, under) << s.pixels << " pixels to " << dots << " dots, line at " << at;
      ASSERT_LE(inked.size(), dots == s.pixels ? 1U : 2U);
      // In order, and no dot skipped: lines that the dots can tell apart stay apart.
      EXPECT_TRUE(inked.front() == last_dot || inked.front() == last_dot + 1) << at;
      last_dot = inked.back();
    }
    EXPECT_EQ(last_dot, dots - 1);
  }
}

}  // namespace
}  // namespace tervanok
