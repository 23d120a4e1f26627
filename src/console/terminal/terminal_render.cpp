// The emulated screen as terminal cells, and the bytes that take a terminal from one picture of
// cells to the next.
#include "console/terminal/terminal_render.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "console/terminal/code_page.hpp"

namespace tervanok {

namespace {

// The graphics screen drawn in cells: the least it needs, and the size at which a dot is a pixel.
constexpr int MIN_GRAPHICS_COLUMNS = 80;
constexpr int MIN_GRAPHICS_ROWS = 24;
constexpr int FULL_COLUMNS = Screen::WIDTH / 2;
constexpr int FULL_ROWS = Screen::HEIGHT / 4;

bool row_is_blank(const Screen& screen, int row) {
  for (int column = 1; column <= screen.columns(); ++column) {
    if (screen.cell(row, column).ch != ' ') return false;
  }
  return true;
}

class FrameBuilder {
 public:
  FrameBuilder(int columns, int rows, TermCell fill) {
    frame_.columns = columns;
    frame_.rows = rows;
    frame_.cells.assign(static_cast<std::size_t>(columns * rows), fill);
  }
  void put(int row, int column, TermCell cell) {
    if (row < 0 || row >= frame_.rows || column < 0 || column >= frame_.columns) return;
    frame_.cells[static_cast<std::size_t>(row * frame_.columns + column)] = cell;
  }
  TermFrame& frame() { return frame_; }

 private:
  TermFrame frame_;
};

char32_t shown_char(unsigned char code, bool utf8) {
  if (utf8) return code_page_to_unicode(code);
  return code >= 32 && code < 127 ? code : U'?';
}

void compose_text(const Screen& screen, const Layout& layout, bool utf8, FrameBuilder& out) {
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      const Cell& cell = screen.cell(row + 1, column + 1);
      out.put(layout.top + row, layout.left + column,
              TermCell{shown_char(cell.ch, utf8), cell.fg, cell.bg});
    }
  }
  TermFrame& frame = out.frame();
  if (screen.cursor_visible() && screen.cursor_row() <= layout.rows &&
      screen.cursor_column() <= layout.columns) {
    frame.cursor_shown = true;
    frame.cursor_row = layout.top + screen.cursor_row() - 1;
    frame.cursor_column = layout.left + screen.cursor_column() - 1;
  }
}

// Where a pixel falls among the picture's cells, one way, as the dots do.
int cell_column(int x, const Layout& layout) { return dot_of(x, Screen::WIDTH, layout.columns); }
int cell_row(int y, const Layout& layout) { return dot_of(y, Screen::HEIGHT, layout.rows); }

bool blank(unsigned char ch) { return ch == ' ' || ch == 0; }

// The text on a row of the graphics screen: from its first character that is not blank to its
// last, columns from 1; empty when first > last.
struct TextSpan {
  int first = Screen::GRAPHICS_COLUMNS + 1;
  int last = 0;
};

std::array<TextSpan, Screen::ROWS> text_spans(const Screen& screen) {
  std::array<TextSpan, Screen::ROWS> spans{};
  for (int row = 1; row <= Screen::ROWS; ++row) {
    TextSpan& span = spans[static_cast<std::size_t>(row - 1)];
    for (int column = 1; column <= Screen::GRAPHICS_COLUMNS; ++column) {
      if (blank(screen.cell(row, column).ch)) continue;
      span.first = std::min(span.first, column);
      span.last = column;
    }
  }
  return spans;
}

// The pixels as dots. The glyphs of the text are left out, since the text is written as
// characters; as dots they would only be noise in the cells around it.
void compose_cells(const Screen& screen, const Layout& layout, bool utf8,
                   const AttributeRanking& ranking, FrameBuilder& out) {
  const std::array<TextSpan, Screen::ROWS> spans = text_spans(screen);
  AttributePicture picture{Screen::WIDTH, Screen::HEIGHT,
                           std::vector<std::uint8_t>(Screen::WIDTH * Screen::HEIGHT)};
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x)
      picture.attributes[static_cast<std::size_t>(y * Screen::WIDTH + x)] = screen.pixel(x, y);
  }
  for (int row = 1; row <= Screen::ROWS; ++row) {
    const TextSpan& span = spans[static_cast<std::size_t>(row - 1)];
    for (int y = (row - 1) * Screen::GLYPH_SIZE; y < row * Screen::GLYPH_SIZE; ++y) {
      for (int x = (span.first - 1) * Screen::GLYPH_SIZE; x < span.last * Screen::GLYPH_SIZE; ++x)
        picture.attributes[static_cast<std::size_t>(y * Screen::WIDTH + x)] = 0;
    }
  }
  const bool braille_dots = layout.kind == LayoutKind::Braille;
  const DotGrid grid{layout.columns, layout.rows, braille_dots ? 2 : 1, braille_dots ? 4 : 1};
  const std::vector<InkedCell> cells = reduce_to_cells(picture, grid, ranking);
  const auto colour = [&](int attribute) {
    return static_cast<std::uint8_t>(screen.palette(attribute));
  };
  const std::uint8_t paper = colour(0);
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      const InkedCell& ink = cells[static_cast<std::size_t>(row * layout.columns + column)];
      TermCell cell{U' ', paper, paper};
      if (ink.attribute != 0) {
        const std::uint8_t fg = colour(ink.attribute);
        cell = braille_dots ? TermCell{braille(ink.dots), fg, paper} : TermCell{U' ', fg, fg};
      }
      out.put(layout.top + row, layout.left + column, cell);
    }
  }

  // The text: on the cell row that holds the middle of its glyphs, every cell of its span blank,
  // and each word whole from the cell where its first glyph begins. A cell is never narrower
  // than half a glyph here, so a word never reaches the next one.
  const std::uint8_t ink = colour(Screen::DEFAULT_ATTRIBUTE);
  for (int row = 1; row <= Screen::ROWS; ++row) {
    const TextSpan& span = spans[static_cast<std::size_t>(row - 1)];
    if (span.first > span.last) continue;
    const int at_row =
        layout.top + cell_row((row - 1) * Screen::GLYPH_SIZE + Screen::GLYPH_SIZE / 2, layout);
    const int from = cell_column((span.first - 1) * Screen::GLYPH_SIZE, layout);
    const int to = cell_column(span.last * Screen::GLYPH_SIZE - 1, layout);
    for (int column = from; column <= to; ++column)
      out.put(at_row, layout.left + column, TermCell{U' ', paper, paper});
    int at_column = 0;
    for (int column = span.first; column <= span.last; ++column) {
      const unsigned char ch = screen.cell(row, column).ch;
      if (blank(ch)) continue;
      if (blank(screen.cell(row, column - 1).ch) || column == span.first)
        at_column = cell_column((column - 1) * Screen::GLYPH_SIZE, layout);
      out.put(at_row, layout.left + at_column++, TermCell{shown_char(ch, utf8), ink, paper});
    }
  }
}

void compose_too_small(const Screen& screen, const TerminalSize& size, FrameBuilder& out) {
  const bool graphics = screen.mode() == ScreenMode::Graphics;
  const int need_columns = graphics ? MIN_GRAPHICS_COLUMNS : screen.columns();
  const int need_rows = graphics || row_is_blank(screen, Screen::ROWS) ? MIN_GRAPHICS_ROWS : 25;
  const std::string message = "The terminal is too small for tervanok: it needs " +
                              std::to_string(need_columns) + " x " + std::to_string(need_rows) +
                              " and is " + std::to_string(size.columns) + " x " +
                              std::to_string(size.rows) + ".";
  int row = 0;
  int column = 0;
  for (const char c : message) {
    if (column == size.columns) {
      column = 0;
      ++row;
    }
    out.put(row, column++, TermCell{static_cast<unsigned char>(c), DEFAULT_COLOUR, DEFAULT_COLOUR});
  }
}

void compose_lines(const Screen& screen, bool utf8, FrameBuilder& out) {
  for (int row = 0; row < Screen::ROWS; ++row) {
    for (int column = 0; column < screen.columns(); ++column) {
      out.put(row, column,
              TermCell{shown_char(screen.cell(row + 1, column + 1).ch, utf8), DEFAULT_COLOUR,
                       DEFAULT_COLOUR});
    }
  }
}

// The nearest of the 240 colours of the 256 that every terminal fixes alike: the 6 x 6 x 6 cube
// and the grey ramp. The first 16 follow the user's theme, so they are no use for exact colours.
constexpr int nearest_of_256(std::uint32_t rgb) {
  constexpr int LEVELS[6] = {0, 95, 135, 175, 215, 255};
  const int r = static_cast<int>((rgb >> 16) & 0xFF);
  const int g = static_cast<int>((rgb >> 8) & 0xFF);
  const int b = static_cast<int>(rgb & 0xFF);
  int best = 16;
  long best_distance = -1;
  for (int index = 16; index < 256; ++index) {
    int cr = 0;
    int cg = 0;
    int cb = 0;
    if (index < 232) {
      cr = LEVELS[(index - 16) / 36];
      cg = LEVELS[(index - 16) / 6 % 6];
      cb = LEVELS[(index - 16) % 6];
    } else {
      cr = cg = cb = 8 + 10 * (index - 232);
    }
    const long distance =
        long{r - cr} * (r - cr) + long{g - cg} * (g - cg) + long{b - cb} * (b - cb);
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

constexpr std::array<int, 16> make_256_table() {
  std::array<int, 16> table{};
  for (std::size_t i = 0; i < 16; ++i) table[i] = nearest_of_256(CONSOLE_RGB[i]);
  return table;
}
constexpr std::array<int, 16> NEAREST_256 = make_256_table();

// The console numbers its colours blue, green, red; ANSI red, green, blue.
constexpr std::array<int, 8> ANSI_ORDER = {0, 4, 2, 6, 1, 5, 3, 7};

void append_colour(std::string& out, std::uint8_t colour, bool background, ColourDepth depth) {
  if (colour == DEFAULT_COLOUR) {
    out += background ? "49" : "39";
    return;
  }
  switch (depth) {
    case ColourDepth::TrueColour: {
      const std::uint32_t rgb = CONSOLE_RGB[colour];
      out += background ? "48;2;" : "38;2;";
      out += std::to_string((rgb >> 16) & 0xFF) + ";" + std::to_string((rgb >> 8) & 0xFF) + ";" +
             std::to_string(rgb & 0xFF);
      break;
    }
    case ColourDepth::Palette256:
      out += background ? "48;5;" : "38;5;";
      out += std::to_string(NEAREST_256[colour]);
      break;
    case ColourDepth::Ansi16:
    case ColourDepth::Mono: {
      const int base = (background ? 40 : 30) + (colour >= 8 ? 60 : 0);
      out += std::to_string(base + ANSI_ORDER[colour & 7U]);
      break;
    }
  }
}

int luminance(std::uint8_t colour) {
  if (colour == DEFAULT_COLOUR) return -1;
  const std::uint32_t rgb = CONSOLE_RGB[colour];
  return static_cast<int>(3 * ((rgb >> 16) & 0xFF) + 6 * ((rgb >> 8) & 0xFF) + (rgb & 0xFF));
}

// The colours the terminal is set to, as far as this update knows.
struct Pen {
  bool known = false;
  std::uint8_t fg = DEFAULT_COLOUR;
  std::uint8_t bg = DEFAULT_COLOUR;
  bool reverse = false;
};

void set_pen(std::string& out, Pen& pen, const TermCell& cell, ColourDepth depth) {
  if (depth == ColourDepth::Mono) {
    // Without colour, the one distinction left is light on dark or dark on light.
    const bool reverse = luminance(cell.bg) > luminance(cell.fg);
    if (!pen.known || pen.reverse != reverse) out += reverse ? "\x1b[0;7m" : "\x1b[0m";
    pen.known = true;
    pen.reverse = reverse;
    return;
  }
  const bool space = cell.ch == U' ';
  std::string parts;
  const auto add = [&parts](auto&& write) {
    if (!parts.empty()) parts += ';';
    write();
  };
  if (!pen.known) {
    add([&] { parts += '0'; });
    pen = Pen{true, DEFAULT_COLOUR, DEFAULT_COLOUR, false};
  }
  if (!space && pen.fg != cell.fg) {
    add([&] { append_colour(parts, cell.fg, false, depth); });
    pen.fg = cell.fg;
  }
  if (pen.bg != cell.bg) {
    add([&] { append_colour(parts, cell.bg, true, depth); });
    pen.bg = cell.bg;
  }
  if (!parts.empty()) out += "\x1b[" + parts + "m";
}

void append_utf8(std::string& out, char32_t ch, bool utf8) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (!utf8) {
    out += '?';
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

void move_to(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// A blank's foreground does not show, so it never makes a cell different.
bool looks_the_same(const TermCell& a, const TermCell& b) {
  return a.ch == b.ch && a.bg == b.bg && (a.ch == U' ' || a.fg == b.fg);
}

std::string row_line(const TermFrame& frame, int row, bool utf8) {
  int end = frame.columns;
  while (end > 0 && frame.at(row, end - 1).ch == U' ') --end;
  std::string line;
  for (int column = 0; column < end; ++column) append_utf8(line, frame.at(row, column).ch, utf8);
  return line;
}

// A dumb terminal gets a transcript: every row that has changed and is not blank, as a line.
std::string encode_lines(const TermFrame* shown, const TermFrame& next, bool utf8) {
  const bool comparable =
      shown != nullptr && shown->columns == next.columns && shown->rows == next.rows;
  int last = next.rows - 1;
  while (last >= 0 && row_line(next, last, utf8).empty()) --last;
  std::string out;
  for (int row = 0; row <= last; ++row) {
    const std::string line = row_line(next, row, utf8);
    if (comparable && (line.empty() || line == row_line(*shown, row, utf8))) continue;
    out += line + "\r\n";
  }
  return out;
}

}  // namespace

Layout choose_layout(const Screen& screen, const TerminalTraits& traits,
                     const TerminalSize& given) {
  const TerminalSize size = clamped(given);
  Layout layout;
  if (!traits.addressable) {
    layout.kind = LayoutKind::Lines;
    layout.columns = screen.columns();
    layout.rows = Screen::ROWS;
    return layout;
  }
  const auto centre = [&](LayoutKind kind, int columns, int rows) {
    layout.kind = kind;
    layout.columns = columns;
    layout.rows = rows;
    layout.left = (size.columns - columns) / 2;
    layout.top = (size.rows - rows) / 2;
    return layout;
  };
  if (screen.mode() == ScreenMode::Text) {
    if (size.columns >= screen.columns()) {
      if (size.rows >= Screen::ROWS)
        return centre(LayoutKind::Text, screen.columns(), Screen::ROWS);
      if (size.rows == Screen::ROWS - 1 && row_is_blank(screen, Screen::ROWS)) {
        return centre(LayoutKind::Text, screen.columns(), Screen::ROWS - 1);
      }
    }
    return centre(LayoutKind::TooSmall, size.columns, size.rows);
  }
  const Drawing drawing = choose_drawing(traits, size);
  if (drawing == Drawing::Sixel || drawing == Drawing::Kitty) {
    const ImageFit fit = image_fit(size);
    if (fit.scale < 1) return centre(LayoutKind::TooSmall, size.columns, size.rows);
    layout.scale = fit.scale;
    centre(drawing == Drawing::Sixel ? LayoutKind::Sixel : LayoutKind::Kitty,
           (Screen::WIDTH * fit.scale + fit.cell_width - 1) / fit.cell_width,
           (Screen::HEIGHT * fit.scale + fit.cell_height - 1) / fit.cell_height);
    // A sixel image that reaches the last row would scroll the terminal as it is drawn, so it is
    // drawn in the mode that never scrolls, which puts it in the top left corner.
    if (layout.kind == LayoutKind::Sixel && reaches_last_row(layout, size)) layout.left = 0;
    return layout;
  }
  const LayoutKind kind = drawing == Drawing::Braille ? LayoutKind::Braille : LayoutKind::Blocks;
  if (size.columns < MIN_GRAPHICS_COLUMNS || size.rows < MIN_GRAPHICS_ROWS)
    return centre(LayoutKind::TooSmall, size.columns, size.rows);
  if (size.columns >= FULL_COLUMNS && size.rows >= FULL_ROWS)
    return centre(kind, FULL_COLUMNS, FULL_ROWS);
  // 4:3 with cells twice as high as wide: 8 columns to every 3 rows. The plot keeps a row for
  // the status line and the held picture's end line even at 80 x 24, the size most students
  // have: a twenty-fourth less picture is a small price for knowing what R does.
  const int rows = std::min({size.rows - 1, 3 * size.columns / 8, FULL_ROWS});
  return centre(kind, std::min(size.columns, (8 * rows + 1) / 3), rows);
}

bool reaches_last_row(const Layout& layout, const TerminalSize& size) {
  return layout.top + layout.rows >= clamped(size).rows;
}

TermFrame compose(const Screen& screen, const Layout& layout, const TerminalSize& given,
                  const TerminalTraits& traits, const AttributeRanking& ranking) {
  const TerminalSize size = clamped(given);
  if (layout.kind == LayoutKind::Lines) {
    FrameBuilder out(layout.columns, layout.rows, TermCell{});
    compose_lines(screen, traits.utf8, out);
    return std::move(out.frame());
  }
  // Around the screen, the border: black beside text, the background's colour beside graphics.
  const auto surround =
      static_cast<std::uint8_t>(screen.mode() == ScreenMode::Graphics ? screen.border() : 0);
  const TermCell fill =
      layout.kind == LayoutKind::TooSmall ? TermCell{} : TermCell{U' ', surround, surround};
  FrameBuilder out(size.columns, size.rows, fill);
  switch (layout.kind) {
    case LayoutKind::Text:
      compose_text(screen, layout, traits.utf8, out);
      break;
    case LayoutKind::Braille:
    case LayoutKind::Blocks:
      compose_cells(screen, layout, traits.utf8, ranking, out);
      break;
    case LayoutKind::Sixel:
    case LayoutKind::Kitty:
      for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
          out.put(layout.top + row, layout.left + column, TermCell{IMAGE_CELL, surround, surround});
        }
      }
      break;
    case LayoutKind::TooSmall:
      compose_too_small(screen, size, out);
      break;
    case LayoutKind::Lines:
      break;
  }
  return std::move(out.frame());
}

namespace {

// Our own words (UTF-8) as the terminal's characters: the middle dot and the degree sign where
// the terminal has them, else a plain separator and nothing.
std::u32string terminal_text(std::string_view line, const TerminalTraits& traits) {
  std::u32string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 0x80) {
      text.push_back(byte);
    } else if (line.substr(i, 2) == "\u00B7") {
      text.push_back(traits.utf8 ? U'\u00B7' : U'-');
      ++i;
    } else if (line.substr(i, 2) == "\u00B0") {
      if (traits.utf8) text.push_back(U'\u00B0');
      ++i;
    } else if ((byte & 0xC0) != 0x80) {
      text.push_back(U'?');
    }
  }
  return text;
}

// Our ink on a paper of the console's colours: black on a light one, else `on_dark`.
std::uint8_t ink_on(std::uint8_t paper, std::uint8_t on_dark) {
  return luminance(paper) > 5 * 255 ? 0 : on_dark;
}

// The row of the status line: the terminal's last row where the picture leaves it, else its
// first; -1 for none.
int status_row(const TermFrame& frame, const Layout& layout) {
  if (layout.top + layout.rows < frame.rows) return frame.rows - 1;
  if (layout.top > 0) return 0;
  return -1;
}

bool around_shown(const Layout& layout) {
  return layout.kind == LayoutKind::Braille || layout.kind == LayoutKind::Blocks ||
         layout.kind == LayoutKind::Sixel || layout.kind == LayoutKind::Kitty;
}

// The words cut into lines of at most `width` characters; a word too long for a line is cut
// short with a point ("insul."), and where not even that fits, it and what follows are left out.
std::vector<std::u32string> wrapped(const std::u32string& words, int width) {
  std::vector<std::u32string> lines;
  std::u32string line;
  std::size_t at = 0;
  while (at < words.size()) {
    std::size_t end = words.find(U' ', at);
    if (end == std::u32string::npos) end = words.size();
    const std::u32string word = words.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (static_cast<int>(word.size()) > width) {
      if (width < 3) break;
      if (!line.empty()) lines.push_back(line);
      lines.push_back(word.substr(0, static_cast<std::size_t>(width - 1)) + U".");
      line.clear();
      continue;
    }
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? U"" : U" ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

void put_around(TermFrame& frame, const Layout& layout, const AroundPicture& around,
                const TerminalTraits& traits) {
  if (around.empty() || !around_shown(layout) || frame.rows == 0) return;
  const int status = status_row(frame, layout);
  std::vector<bool> taken(frame.cells.size(), false);
  const auto free = [&](int row, int column, int length) {
    if (row < 0 || row >= frame.rows || row == status || column < 0 ||
        column + length > frame.columns) {
      return false;
    }
    const bool in_rows = row >= layout.top && row < layout.top + layout.rows;
    for (int c = column; c < column + length; ++c) {
      if (in_rows && c >= layout.left && c < layout.left + layout.columns) return false;
      if (taken[static_cast<std::size_t>(row * frame.columns + c)]) return false;
    }
    return true;
  };
  const auto put = [&](int row, int column, const std::u32string& text, std::uint8_t ink) {
    const std::uint8_t paper = frame.at(row, column).bg;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto at = static_cast<std::size_t>(row * frame.columns + column) + i;
      frame.cells[at] = TermCell{text[i], ink, paper};
      taken[at] = true;
    }
  };
  // A label with a blank on each side of it, so that no two run together.
  const auto put_spaced = [&](int row, int column, const std::u32string& text, std::uint8_t ink) {
    const int length = static_cast<int>(text.size());
    const int from = std::max(column - 1, 0);
    const int to = std::min(column + length + 1, frame.columns);
    if (!free(row, column, length)) return false;
    for (int c = from; c < to; ++c) {
      if (taken[static_cast<std::size_t>(row * frame.columns + c)]) return false;
    }
    put(row, column, text, ink);
    return true;
  };
  constexpr std::uint8_t FACE_INK = 15;
  constexpr std::uint8_t SCALE_INK = 7;
  const int middle = layout.top + layout.rows / 2;

  // The faces first: each beside its wall, in the middle of the picture's height.
  const int left_room = layout.left - 1;
  const int right_from = layout.left + layout.columns + 1;
  const int right_room = frame.columns - right_from;
  const auto put_face = [&](const std::string& words, int room, bool left) {
    const std::u32string text = terminal_text(words, traits);
    if (room < 3) {
      // No room beside the wall: above the picture, over its wall, where that row is free.
      const int length = static_cast<int>(text.size());
      const int column = left ? layout.left : layout.left + layout.columns - length;
      if (free(layout.top - 1, column, length)) put(layout.top - 1, column, text, FACE_INK);
      return;
    }
    const std::vector<std::u32string> lines = wrapped(text, room);
    const int first = middle - static_cast<int>(lines.size()) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int length = static_cast<int>(lines[i].size());
      const int row = first + static_cast<int>(i);
      const int column = left ? layout.left - 1 - length : right_from;
      if (free(row, column, length)) put(row, column, lines[i], FACE_INK);
    }
  };
  put_face(around.left_face, left_room, true);
  put_face(around.right_face, right_room, false);

  // The temperatures at their grid lines, right against the picture on the left; the top one
  // with its unit where the room allows.
  for (std::size_t i = 0; i < around.temperatures.size(); ++i) {
    const ScaleMark& mark = around.temperatures[i];
    const int row = layout.top + dot_of(mark.pixel, Screen::HEIGHT, layout.rows);
    std::u32string label = terminal_text(mark.label, traits);
    const std::u32string with_unit = label + terminal_text("\u00B0", traits);
    if (i == 0 && traits.utf8 && static_cast<int>(with_unit.size()) <= left_room) label = with_unit;
    const int column = layout.left - 1 - static_cast<int>(label.size());
    put_spaced(row, column, label, SCALE_INK);
  }

  // The nodes below the picture, else above it, each centred under its line.
  int row = layout.top + layout.rows;
  if (!free(row, 0, 1)) row = layout.top - 1;
  if (!free(row, 0, 1)) return;
  for (const ScaleMark& mark : around.nodes) {
    const std::u32string label = terminal_text(mark.label, traits);
    const int centre = layout.left + dot_of(mark.pixel, Screen::WIDTH, layout.columns);
    const int length = static_cast<int>(label.size());
    const int column = std::clamp(centre - length / 2, 0, frame.columns - length);
    put_spaced(row, column, label, SCALE_INK);
  }
  const std::u32string unit = terminal_text(around.node_unit, traits);
  const int after = layout.left + layout.columns + 1;
  if (!unit.empty()) put_spaced(row, after, unit, SCALE_INK);
}

std::vector<ControlPlace> put_pace_controls(TermFrame& frame, const Layout& layout,
                                            std::string_view line, const PaceChoice& choice,
                                            const TerminalTraits& traits) {
  std::vector<ControlPlace> places;
  if (frame.rows == 0 || !around_shown(layout)) return places;
  const int row = status_row(frame, layout);
  if (row < 0) return places;
  int words = -1;
  for (const PaceControl control : PACE_CONTROLS)
    words += 1 + static_cast<int>(pace_control_label(control).size());
  // The note whole where the status line leaves room for it, else as short as it can say it.
  const int status = static_cast<int>(terminal_text(line, traits).size());
  const std::string note = "(" + std::string(PACE_CONTROLS_NOTE) + ")";
  const std::string short_note = "(no key)";
  const int room = frame.columns - status - 2;
  const std::string& said = words + 1 + static_cast<int>(note.size()) <= room ? note : short_note;
  const int width = words + 1 + static_cast<int>(said.size());
  if (width + 1 > frame.columns) return places;
  const std::uint8_t paper = frame.at(row, 0).bg;
  int column = frame.columns - width - 1;
  const auto put = [&](std::string_view text, std::uint8_t ink) {
    for (const char c : text) {
      frame.cells[static_cast<std::size_t>(row * frame.columns + column++)] =
          TermCell{static_cast<unsigned char>(c), ink, paper};
    }
  };
  for (const PaceControl control : PACE_CONTROLS) {
    const bool lit = control == PaceControl::Pause ? choice.paused : control == choice.pace;
    const std::string_view label = pace_control_label(control);
    places.push_back({control, row, column, static_cast<int>(label.size())});
    // The pace in force, and pause while it holds, bright; the others dim.
    put(label, ink_on(paper, lit ? 15 : 8));
    ++column;
  }
  put(said, ink_on(paper, 8));
  return places;
}

void put_status_line(TermFrame& frame, const Layout& layout, std::string_view line, bool held,
                     const TerminalTraits& traits, int reserved) {
  if (line.empty() || frame.rows == 0) return;
  if (layout.kind == LayoutKind::TooSmall || layout.kind == LayoutKind::Lines) return;
  const int row = status_row(frame, layout);
  if (row < 0) return;
  const int columns = std::max(0, frame.columns - reserved);
  // The middle dot where the terminal has it, else a plain separator.
  std::u32string text = terminal_text(line, traits);
  if (static_cast<int>(text.size()) > columns) text.resize(static_cast<std::size_t>(columns));
  const std::uint8_t paper = frame.at(row, 0).bg;
  const std::uint8_t ink = ink_on(paper, held ? 15 : 7);
  const int left = (columns - static_cast<int>(text.size())) / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    frame.cells[static_cast<std::size_t>(row * frame.columns + left + static_cast<int>(i))] =
        TermCell{text[i], ink, paper};
  }
}

std::string encode_cells(const TermFrame* shown, const TermFrame& next,
                         const TerminalTraits& traits) {
  if (!traits.addressable) return encode_lines(shown, next, traits.utf8);
  std::string out;
  const bool full = shown == nullptr || shown->columns != next.columns || shown->rows != next.rows;
  if (full) out += "\x1b[0m\x1b[2J";
  Pen pen;
  if (full) pen = Pen{true, DEFAULT_COLOUR, DEFAULT_COLOUR, false};
  int cursor_row = -1;
  int cursor_column = -1;
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const TermCell& cell = next.at(row, column);
      if (cell.ch == IMAGE_CELL) continue;
      if (full ? (cell.ch == U' ' && cell.bg == DEFAULT_COLOUR)
               : looks_the_same(shown->at(row, column), cell)) {
        continue;
      }
      if (row != cursor_row || column != cursor_column) move_to(out, row, column);
      set_pen(out, pen, cell, traits.colours);
      append_utf8(out, cell.ch, traits.utf8);
      cursor_row = row;
      // Writing the last column leaves the cursor where no two terminals agree.
      cursor_column = column + 1 < next.columns ? column + 1 : -1;
    }
  }
  const bool was_shown = !full && shown->cursor_shown;
  if (next.cursor_shown) {
    if (cursor_row != next.cursor_row || cursor_column != next.cursor_column || !was_shown) {
      move_to(out, next.cursor_row, next.cursor_column);
    }
    if (!was_shown) out += "\x1b[?25h";
  } else if (was_shown || full) {
    out += "\x1b[?25l";
  }
  return out;
}

}  // namespace tervanok
