// Checks that the display glyphs are legible, distinct, and laid out the way the screen expects.
#include "console/font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <string>

namespace tervanok {
namespace {

constexpr int FIRST_PRINTABLE = '!';
constexpr int LAST_PRINTABLE = '~';

bool ink_at(const Glyph& glyph, int row, int column) {
  return ((glyph[static_cast<std::size_t>(row)] >> (7 - column)) & 1u) != 0;
}

bool has_ink(const Glyph& glyph) {
  for (std::uint8_t bits : glyph) {
    if (bits != 0) return true;
  }
  return false;
}

int pixels_apart(const Glyph& a, const Glyph& b) {
  int count = 0;
  for (std::size_t row = 0; row < a.size(); ++row) {
    count += static_cast<int>(std::bitset<8>(static_cast<unsigned>(a[row] ^ b[row])).count());
  }
  return count;
}

int top_ink_row(const Glyph& glyph) {
  for (int row = 0; row < 8; ++row) {
    if (glyph[static_cast<std::size_t>(row)] != 0) return row;
  }
  return -1;
}

int bottom_ink_row(const Glyph& glyph) {
  for (int row = 7; row >= 0; --row) {
    if (glyph[static_cast<std::size_t>(row)] != 0) return row;
  }
  return -1;
}

std::string name(int code) {
  return "code " + std::to_string(code) + " '" + std::string(1, static_cast<char>(code)) + "'";
}

const Glyph& glyph(int code) { return glyph_for(static_cast<unsigned char>(code)); }

TEST(Font, BlankCodesHaveNoInk) {
  for (int code : {0, int{' '}, 255}) EXPECT_FALSE(has_ink(glyph(code))) << "code " << code;
}

TEST(Font, EveryPrintableHasInk) {
  for (int code = FIRST_PRINTABLE; code <= LAST_PRINTABLE; ++code) {
    EXPECT_TRUE(has_ink(glyph(code))) << name(code);
  }
}

TEST(Font, NoGlyphInksTheRightmostColumn) {
  // Otherwise neighbouring characters run into each other on screen.
  for (int code = 0; code <= 255; ++code) {
    for (int row = 0; row < 8; ++row) EXPECT_FALSE(ink_at(glyph(code), row, 7)) << "code " << code;
  }
}

TEST(Font, PrintablesDifferFromEachOtherAndFromTheBox) {
  const Glyph& box = glyph(1);
  for (int a = FIRST_PRINTABLE; a <= LAST_PRINTABLE; ++a) {
    EXPECT_NE(glyph(a), box) << name(a);
    for (int b = a + 1; b <= LAST_PRINTABLE; ++b)
      EXPECT_NE(glyph(a), glyph(b)) << name(a) << name(b);
  }
}

TEST(Font, CodesWithoutACharacterShowOneHollowBox) {
  const Glyph& box = glyph(1);
  // The box's frame is the rectangle around its ink: all ink on the frame, none inside.
  const int top = top_ink_row(box);
  const int bottom = bottom_ink_row(box);
  int left = 8;
  int right = -1;
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 8; ++column) {
      if (ink_at(box, row, column)) {
        left = std::min(left, column);
        right = std::max(right, column);
      }
    }
  }
  ASSERT_GE(bottom - top, 2);
  ASSERT_GE(right - left, 2);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const bool on_frame = row == top || row == bottom || column == left || column == right;
      EXPECT_EQ(ink_at(box, row, column), on_frame) << "row " << row << " column " << column;
    }
  }

  for (int code = 1; code <= 254; ++code) {
    if (code >= ' ' && code <= LAST_PRINTABLE) continue;
    EXPECT_EQ(glyph(code), box) << "code " << code;
  }
}

TEST(Font, LookAlikesDifferByMoreThanAStrayPixel) {
  // Figures are read off the screen, so a digit must not pass for a letter or vice versa.
  const char pairs[][2] = {{'0', 'O'}, {'0', 'D'}, {'1', 'l'}, {'1', 'I'}, {'l', 'I'},
                           {'1', '|'}, {'l', '|'}, {'2', 'Z'}, {'5', 'S'}, {'6', 'b'},
                           {'8', 'B'}, {'9', 'g'}, {'9', 'q'}, {'g', 'y'}, {'g', 'q'}};
  for (const auto& pair : pairs) {
    EXPECT_GE(pixels_apart(glyph(pair[0]), glyph(pair[1])), 3) << pair[0] << " vs " << pair[1];
  }
}

TEST(Font, CharactersShareCapHeightAndBaseline) {
  struct Case {
    const char* characters;
    int top;
    int bottom;
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 0, 6},
      {"bdfhikl", 0, 6},
      {"acemnorsuvwxz", 2, 6},
      {"gpqy", 2, 7},
  };
  for (const Case& c : cases) {
    for (const char* p = c.characters; *p != '\0'; ++p) {
      EXPECT_EQ(top_ink_row(glyph(*p)), c.top) << *p;
      EXPECT_EQ(bottom_ink_row(glyph(*p)), c.bottom) << *p;
    }
  }
}

TEST(Font, StemsAreOnTheSideTheLetterHasThem) {
  // The column inked in most rows is the stem; catches a glyph table read mirrored.
  struct Case {
    char character;
    bool stem_on_left;
  };
  const Case cases[] = {{'b', true},  {'E', true},  {'F', true},  {'L', true}, {'P', true},
                        {'d', false}, {'J', false}, {'q', false}, {'4', false}};
  for (const Case& c : cases) {
    int stem = 0;
    int stem_rows = -1;
    for (int column = 0; column < 8; ++column) {
      int rows = 0;
      for (int row = 0; row < 8; ++row) rows += ink_at(glyph(c.character), row, column) ? 1 : 0;
      if (rows > stem_rows) {
        stem = column;
        stem_rows = rows;
      }
    }
    EXPECT_EQ(stem < 3, c.stem_on_left) << c.character << " has its stem in column " << stem;
  }
}

}  // namespace
}  // namespace tervanok
