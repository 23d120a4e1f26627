// What a terminal can do and how large it is, as far as drawing goes.
#include "console/terminal/terminal_traits.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

namespace tervanok {

namespace {

bool contains_no_case(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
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
  traits.multiplexed = name.starts_with("screen") || name.starts_with("tmux");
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

TerminalSize clamped(const TerminalSize& size) {
  TerminalSize result;
  result.columns = std::clamp(size.columns, 1, MAX_TERMINAL_COLUMNS);
  result.rows = std::clamp(size.rows, 1, MAX_TERMINAL_ROWS);
  result.pixel_width = std::clamp(size.pixel_width, 0, MAX_TERMINAL_PIXELS);
  result.pixel_height = std::clamp(size.pixel_height, 0, MAX_TERMINAL_PIXELS);
  return result;
}

}  // namespace tervanok
