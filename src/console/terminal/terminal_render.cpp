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

bool contains_no_case(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

// The half-block sizes, largest first: each shows every pixel of its block that matters.
struct Tier {
  int columns;
  int rows;
};
constexpr std::array<Tier, 4> BLOCK_TIERS = {{{320, 100}, {160, 50}, {80, 25}, {80, 24}}};

// Which pixel a block shows: the profile over the walls over the grid over the background.
constexpr std::array<int, 4> PRIORITY = {0, 3, 2, 1};

std::uint8_t stronger(std::uint8_t a, std::uint8_t b) { return PRIORITY[a] >= PRIORITY[b] ? a : b; }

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

void compose_blocks(const Screen& screen, const Layout& layout, bool utf8, FrameBuilder& out) {
  const int width = layout.columns;
  const int pixel_rows = 2 * layout.rows;
  // Each pixel row first narrowed to the blocks' columns, then the rows of a block together.
  std::vector<std::uint8_t> narrowed(static_cast<std::size_t>(width * Screen::HEIGHT), 0);
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) {
      std::uint8_t& block =
          narrowed[static_cast<std::size_t>(y * width + x * width / Screen::WIDTH)];
      block = stronger(block, screen.pixel(x, y));
    }
  }
  std::vector<std::uint8_t> blocks(static_cast<std::size_t>(width * pixel_rows), 0);
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    const int block_row = y * pixel_rows / Screen::HEIGHT;
    for (int x = 0; x < width; ++x) {
      std::uint8_t& block = blocks[static_cast<std::size_t>(block_row * width + x)];
      block = stronger(block, narrowed[static_cast<std::size_t>(y * width + x)]);
    }
  }
  const auto colour = [&](std::uint8_t attribute) {
    return static_cast<std::uint8_t>(screen.palette(attribute));
  };
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < width; ++column) {
      const std::uint8_t upper = blocks[static_cast<std::size_t>(2 * row * width + column)];
      const std::uint8_t lower = blocks[static_cast<std::size_t>((2 * row + 1) * width + column)];
      TermCell cell;
      if (!utf8) {
        const std::uint8_t both = colour(stronger(upper, lower));
        cell = TermCell{U' ', both, both};
      } else if (colour(upper) == colour(lower)) {
        cell = TermCell{U' ', colour(lower), colour(lower)};
      } else {
        cell = TermCell{U'\u2580', colour(upper), colour(lower)};
      }
      out.put(layout.top + row, layout.left + column, cell);
    }
  }
  if (width == Screen::WIDTH && utf8) return;  // every pixel shows: the glyphs are in them

  // Coarser blocks would blur the glyphs away, so text shows as characters, each at the top left
  // of the cells its glyph covers, on the background.
  const std::uint8_t ink = colour(Screen::DEFAULT_ATTRIBUTE);
  const std::uint8_t paper = colour(0);
  for (int row = 1; row <= Screen::ROWS; ++row) {
    const int top =
        ((row - 1) * Screen::GLYPH_SIZE * layout.rows + Screen::HEIGHT / 2) / Screen::HEIGHT;
    const int bottom = std::max(
        top + 1, (row * Screen::GLYPH_SIZE * layout.rows + Screen::HEIGHT / 2) / Screen::HEIGHT);
    for (int column = 1; column <= Screen::GRAPHICS_COLUMNS; ++column) {
      const unsigned char ch = screen.cell(row, column).ch;
      if (ch == ' ' || ch == 0) continue;
      const int left = (column - 1) * Screen::GLYPH_SIZE * width / Screen::WIDTH;
      const int right = column * Screen::GLYPH_SIZE * width / Screen::WIDTH;
      for (int r = top; r < bottom; ++r) {
        for (int c = left; c < right; ++c)
          out.put(layout.top + r, layout.left + c, TermCell{U' ', paper, paper});
      }
      out.put(layout.top + top, layout.left + left, TermCell{shown_char(ch, utf8), ink, paper});
    }
  }
}

void compose_too_small(const Screen& screen, const TerminalSize& size, FrameBuilder& out) {
  const bool graphics = screen.mode() == ScreenMode::Graphics;
  const int need_columns = graphics ? 80 : screen.columns();
  const int need_rows = graphics || row_is_blank(screen, Screen::ROWS) ? 24 : 25;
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

TerminalTraits traits_from_environment(const char* term, const char* colorterm, const char* lc_all,
                                       const char* lc_ctype, const char* lang) {
  TerminalTraits traits;
  const std::string_view name = term ? term : "";
  const std::string_view colour = colorterm ? colorterm : "";
  // The locale that decides the character set is the first of these that is set.
  std::string_view locale;
  for (const char* candidate : {lc_all, lc_ctype, lang}) {
    if (candidate && *candidate) {
      locale = candidate;
      break;
    }
  }
  traits.utf8 = contains_no_case(locale, "utf-8") || contains_no_case(locale, "utf8");
  if (name.empty() || name == "dumb" || name == "unknown") {
    traits.addressable = false;
    traits.colours = ColourDepth::Mono;
    return traits;
  }
  // The terminals that have no colour: the old video terminals and the -m / -mono entries.
  constexpr std::string_view MONO[] = {"vt52", "vt100", "vt102", "vt220", "vt320", "vt420"};
  if (std::find(std::begin(MONO), std::end(MONO), name) != std::end(MONO) || name.ends_with("-m") ||
      name.ends_with("-mono")) {
    traits.colours = ColourDepth::Mono;
  } else if (colour == "truecolor" || colour == "24bit" || name.ends_with("-direct")) {
    traits.colours = ColourDepth::TrueColour;
  } else if (contains_no_case(name, "256color")) {
    traits.colours = ColourDepth::Palette256;
  } else {
    traits.colours = ColourDepth::Ansi16;
  }
  return traits;
}

bool shows_graphics(const TerminalTraits& traits) {
  return traits.addressable && traits.colours != ColourDepth::Mono;
}

Layout choose_layout(const Screen& screen, const TerminalTraits& traits, const TerminalSize& size) {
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
  if (traits.sixel && size.pixel_width > 0 && size.pixel_height > 0 && size.columns > 0 &&
      size.rows > 1) {
    const int cell_width = size.pixel_width / size.columns;
    const int cell_height = size.pixel_height / size.rows;
    if (cell_width > 0 && cell_height > 0) {
      // The image keeps off the last row, so that no terminal scrolls after drawing it.
      const int scale = std::min(cell_width * size.columns / Screen::WIDTH,
                                 cell_height * (size.rows - 1) / Screen::HEIGHT);
      if (scale >= 1) {
        const int columns = (Screen::WIDTH * scale + cell_width - 1) / cell_width;
        const int rows = (Screen::HEIGHT * scale + cell_height - 1) / cell_height;
        layout.scale = scale;
        return centre(LayoutKind::Sixel, columns, rows);
      }
    }
  }
  for (const Tier& tier : BLOCK_TIERS) {
    if (size.columns >= tier.columns && size.rows >= tier.rows) {
      return centre(LayoutKind::Blocks, tier.columns, tier.rows);
    }
  }
  return centre(LayoutKind::TooSmall, size.columns, size.rows);
}

TermFrame compose(const Screen& screen, const Layout& layout, const TerminalSize& size,
                  const TerminalTraits& traits) {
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
    case LayoutKind::Blocks:
      compose_blocks(screen, layout, traits.utf8, out);
      break;
    case LayoutKind::Sixel:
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

void put_status_line(TermFrame& frame, const Layout& layout, std::string_view line, bool held,
                     const TerminalTraits& traits) {
  if (line.empty() || frame.rows == 0) return;
  if (layout.kind == LayoutKind::TooSmall || layout.kind == LayoutKind::Lines) return;
  int row = -1;
  if (layout.top + layout.rows < frame.rows) {
    row = frame.rows - 1;
  } else if (layout.top > 0) {
    row = 0;
  }
  if (row < 0) return;
  std::u32string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte < 0x80) {
      text.push_back(byte);
    } else if (line.substr(i, 2) == "\u00B7") {
      // The middle dot where the terminal has it, else a plain separator.
      text.push_back(traits.utf8 ? U'\u00B7' : U'-');
      ++i;
    } else if ((byte & 0xC0) != 0x80) {
      text.push_back(U'?');
    }
  }
  if (static_cast<int>(text.size()) > frame.columns)
    text.resize(static_cast<std::size_t>(frame.columns));
  const std::uint8_t paper = frame.at(row, 0).bg;
  const bool light_paper = luminance(paper) > 5 * 255;
  const std::uint8_t ink = light_paper ? 0 : (held ? 15 : 7);
  const int left = (frame.columns - static_cast<int>(text.size())) / 2;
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
