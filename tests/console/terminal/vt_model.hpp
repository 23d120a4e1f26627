// A small terminal for the tests: it takes the bytes that the renderer writes and keeps the cells
// they leave, so that a test reads the picture rather than the bytes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen.hpp"

namespace tervanok::testing {

// The 256-colour index we expect for each console colour: the nearest of the fixed cube and
// grey ramp, worked out by hand.
inline constexpr std::array<int, 16> EXPECTED_256 = {16,  19, 34, 37, 124, 127, 130, 248,
                                                     240, 63, 83, 87, 203, 207, 227, 231};

// A default cell is a blank in the terminal's own colours. The colours 0 to 15 are the console's,
// so 16 stays clear of them; a failed colour lookup can also leave -1 here.
struct VtCell {
  char32_t ch = U' ';
  int fg = 16;  // the console colour it shows, 16 for the terminal's own
  int bg = 16;
  bool reverse = false;
};

// The model has a cursor and a pen (both colours and reverse). control() and sgr() change them,
// and put() stamps the pen into the cell under the cursor. Both last from one apply() to the next,
// so output may come in several pieces, but each sequence has to be whole within its piece.
class VtModel {
 public:
  VtModel(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  void apply(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        // Parameter bytes lie below 0x40, and the first byte from there up ends the sequence. For
        // ESC [ 3 1 m at i = 0, end stops at 4, control() gets "31" and 'm', and reading goes on
        // at 5.
        std::size_t end = i + 2;
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x40) ++end;
        ASSERT_LT(end, bytes.size()) << "an unfinished sequence";
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == 'P') {
        // The image data is skipped and only counted: neither the cells nor the cursor change.
        const std::size_t end = bytes.find("\x1b\\", i);
        ASSERT_NE(end, std::string_view::npos) << "an image without its end";
        ++images_;
        i = end + 2;
      } else if (b < 0x20) {
        ADD_FAILURE() << "a control byte " << int{b};
        ++i;
      } else {
        char32_t ch = b;
        std::size_t length = 1;
        // The lead byte of a UTF-8 character gives its length and its top bits, and each further
        // byte adds six. E2 82 AC starts as 0x02, becomes 0x82, then 0x20AC, the euro sign.
        if (b >= 0xF0) {
          ch = b & 0x07U;
          length = 4;
        } else if (b >= 0xE0) {
          ch = b & 0x0FU;
          length = 3;
        } else if (b >= 0xC0) {
          ch = b & 0x1FU;
          length = 2;
        }
        for (std::size_t k = 1; k < length; ++k) {
          ch = (ch << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3FU);
        }
        put(ch);
        i += length;
      }
    }
  }

  // Row and column count from 0 here, while the 'H' sequence counts from 1.
  const VtCell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  // One char for each column, so an index into the text is a column; anything beyond ASCII shows
  // as '#'.
  std::string row_text(int row) const {
    std::string text;
    for (int column = 0; column < columns_; ++column) {
      const char32_t ch = at(row, column).ch;
      text += ch < 0x80 ? static_cast<char>(ch) : '#';
    }
    return text;
  }
  // Counts characters put, with rewrites of the same cell; a clear adds nothing.
  int written() const { return written_; }
  int images() const { return images_; }
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }

 private:
  void put(char32_t ch) {
    // 'H' stores any position unchecked, so a cursor off the terminal is reported only when a
    // character is written there.
    ASSERT_TRUE(row_ >= 0 && row_ < rows_ && column_ >= 0 && column_ < columns_)
        << "off the terminal";
    cells_[static_cast<std::size_t>(row_ * columns_ + column_)] = VtCell{ch, fg_, bg_, reverse_};
    ++written_;
    if (column_ + 1 < columns_) ++column_;  // no wrapping, as the renderer asks
  }

  // The result has at least one number, so callers may read n[0] unasked. An empty field counts as
  // 0: "31;;7" gives 31, 0, 7, and an empty text gives a single 0, which makes a bare 'm' a reset.
  static std::vector<int> numbers(std::string_view text) {
    std::vector<int> result{0};
    for (const char c : text) {
      if (c == ';') {
        result.push_back(0);
      } else if (c >= '0' && c <= '9') {
        result.back() = result.back() * 10 + (c - '0');
      }
    }
    return result;
  }

  // ANSI has red in bit 0 and blue in bit 2, the console the other way round: ANSI 1 becomes 4,
  // and ANSI 3 becomes 6.
  static int from_ansi(int ansi) {
    constexpr int CONSOLE[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return CONSOLE[ansi];
  }

  static int from_256(int index) {
    for (int c = 0; c < 16; ++c) {
      if (EXPECTED_256[static_cast<std::size_t>(c)] == index) return c;
    }
    ADD_FAILURE() << "256-colour index " << index << " is no console colour";
    return -1;
  }

  static int from_rgb(std::uint32_t rgb) {
    for (int c = 0; c < 16; ++c) {
      if (CONSOLE_RGB[static_cast<std::size_t>(c)] == rgb) return c;
    }
    ADD_FAILURE() << "RGB " << rgb << " is no console colour";
    return -1;
  }

  void control(std::string_view parameters, char final_byte) {
    if (!parameters.empty() && parameters[0] == '?') {
      const std::vector<int> n = numbers(parameters.substr(1));
      if (n[0] == 25) {
        cursor_visible_ = final_byte == 'h';
        return;
      }
      ADD_FAILURE() << "private mode " << n[0];
      return;
    }
    const std::vector<int> n = numbers(parameters);
    switch (final_byte) {
      // A missing or zero number means 1: "5;10" sets row_ 4 and column_ 9, and no numbers at all
      // set the top left corner.
      case 'H':
        row_ = (n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1;
        column_ = (n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1;
        return;
      case 'J':
        EXPECT_EQ(n[0], 2);
        // The clear paints with the pen's present colours, so a colour set just before it fills
        // the terminal. The cursor stays where it was.
        for (VtCell& cell : cells_) cell = VtCell{U' ', fg_, bg_, false};
        return;
      case 'm':
        sgr(n);
        return;
      default:
        ADD_FAILURE() << "sequence ending " << final_byte;
    }
  }

  void sgr(const std::vector<int>& n) {
    for (std::size_t i = 0; i < n.size(); ++i) {
      const int p = n[i];
      if (p == 0) {
        fg_ = bg_ = 16;
        reverse_ = false;
      } else if (p == 7) {
        reverse_ = true;
      } else if (p >= 30 && p <= 37) {
        fg_ = from_ansi(p - 30);
      } else if (p >= 90 && p <= 97) {
        fg_ = from_ansi(p - 90) + 8;
      } else if (p >= 40 && p <= 47) {
        bg_ = from_ansi(p - 40);
      } else if (p >= 100 && p <= 107) {
        bg_ = from_ansi(p - 100) + 8;
      } else if (p == 39) {
        fg_ = 16;
      } else if (p == 49) {
        bg_ = 16;
      } else if ((p == 38 || p == 48) && i + 1 < n.size()) {
        // The extra parameters are skipped here so that the loop does not read them as codes of
        // their own. "38;5;203" finds 203 at place 12 of EXPECTED_256 and sets the foreground to
        // 12.
        int colour = -1;
        if (n[i + 1] == 5 && i + 2 < n.size()) {
          colour = from_256(n[i + 2]);
          i += 2;
        } else if (n[i + 1] == 2 && i + 4 < n.size()) {
          colour =
              from_rgb(static_cast<std::uint32_t>((n[i + 2] << 16) | (n[i + 3] << 8) | n[i + 4]));
          i += 4;
        }
        (p == 38 ? fg_ : bg_) = colour;
      } else {
        ADD_FAILURE() << "SGR " << p;
      }
    }
  }

  int columns_;
  int rows_;
  std::vector<VtCell> cells_;
  int row_ = 0;
  int column_ = 0;
  int fg_ = 16;
  int bg_ = 16;
  bool reverse_ = false;
  bool cursor_visible_ = true;
  int written_ = 0;
  int images_ = 0;
};

}  // namespace tervanok::testing
