// What a terminal can do and how large it is, as far as drawing goes.
#pragma once

#include <cstdint>
#include <optional>

namespace tervanok {

enum class ColourDepth : std::uint8_t { Mono, Ansi16, Palette256, TrueColour };

// The ways of drawing the graphics screen on a terminal.
enum class Drawing : std::uint8_t {
  Sixel,    // one sixel image, pixel for pixel
  Kitty,    // one image in the kitty graphics protocol, pixel for pixel
  Braille,  // braille characters: 2 x 4 dots a cell, one colour a cell
  Blocks,   // one colour a cell, for a terminal without UTF-8
};

struct TerminalTraits {
  bool addressable = true;  // false: a dumb terminal, which gets the screen as lines of text
  ColourDepth colours = ColourDepth::Ansi16;
  bool utf8 = true;
  bool multiplexed = false;       // TERM names tmux or screen, which pass no kitty images on
  bool sixel = false;             // the terminal has said that it draws sixel images
  bool kitty = false;             // the terminal has said that it has the kitty graphics protocol
  std::optional<Drawing> forced;  // the user's choice of drawing, whatever the terminal says
};

// From TERM, COLORTERM and the locale (LC_ALL, LC_CTYPE, LANG); null for a variable not set.
// Images are never guessed from names: only the terminal's own answer says so.
TerminalTraits traits_from_environment(const char* term, const char* colorterm, const char* lc_all,
                                       const char* lc_ctype, const char* lang);

// Whether the terminal can show the graphics screen at all: it needs cursor addressing and colour.
bool shows_graphics(const TerminalTraits& traits);

struct TerminalSize {
  int columns = 80;
  int rows = 24;
  int pixel_width = 0;  // 0 when the terminal does not say
  int pixel_height = 0;
};

// Beyond these a terminal's size is taken as this large: the picture is drawn inside them, and no
// arithmetic on a size the terminal reports can overflow or ask for memory without end.
inline constexpr int MAX_TERMINAL_COLUMNS = 1024;
inline constexpr int MAX_TERMINAL_ROWS = 512;
inline constexpr int MAX_TERMINAL_PIXELS = 16384;

// The size brought within what the program draws: at least one cell, at most the limits above,
// pixels 0 (unknown) or within the limit.
TerminalSize clamped(const TerminalSize& size);

}  // namespace tervanok
