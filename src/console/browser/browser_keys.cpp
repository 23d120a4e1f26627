// The page's keyboard: a browser's keydown event turned into the console's key.
#include "console/browser/browser_keys.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "console/pc_keys.hpp"

namespace tervanok {

namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};

constexpr std::array<NamedKey, 14> NAMED_KEYS = {{
    {"Enter", PcKey::Enter},
    {"Escape", PcKey::Esc},
    {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PgUp},
    {"PageDown", PcKey::PgDn},
    {"Insert", PcKey::Ins},
    {"Delete", PcKey::Del},
}};

// Keys that give the console nothing. Pause with Ctrl is "Cancel" (Ctrl+Break did nothing).
constexpr std::array<std::string_view, 22> SILENT_KEYS = {
    "Shift",      "Control", "Alt",        "AltGraph",     "Meta",     "OS",
    "Super",      "Hyper",   "Fn",         "FnLock",       "CapsLock", "NumLock",
    "ScrollLock", "Symbol",  "SymbolLock", "Pause",        "Cancel",   "PrintScreen",
    "Dead",       "Process", "Compose",    "Unidentified",
};

std::optional<PcKey> named_key(std::string_view name) {
  for (const NamedKey& named : NAMED_KEYS) {
    if (name == named.name) return named.key;
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
    int number = 0;
    for (const char c : name.substr(1)) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 12 && name[1] != '0') return pc_function_key(number);
  }
  return std::nullopt;
}

// The one code point of a key that types a character; none for a name or several characters.
std::optional<char32_t> single_character(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (utf8.size() != length) return std::nullopt;
  if (length == 1) return lead;
  return static_cast<char32_t>(0x80);  // beyond ASCII: which one does not matter here
}

// The character of the key in this place on the PC's US keyboard; 0 when it has none.
unsigned char us_character(std::string_view code) {
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return static_cast<unsigned char>(code[3] - 'A' + 'a');
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') {
    return static_cast<unsigned char>(code[5]);
  }
  struct Place {
    std::string_view code;
    unsigned char c;
  };
  constexpr std::array<Place, 12> PLACES = {{
      {"Minus", '-'},
      {"Equal", '='},
      {"BracketLeft", '['},
      {"BracketRight", ']'},
      {"Backslash", '\\'},
      {"Semicolon", ';'},
      {"Quote", '\''},
      {"Backquote", '`'},
      {"Comma", ','},
      {"Period", '.'},
      {"Slash", '/'},
      {"Space", ' '},
  }};
  for (const Place& place : PLACES) {
    if (code == place.code) return place.c;
  }
  return 0;
}

}  // namespace

BrowserKeyEvent browser_key_event(std::string_view key, std::string_view code, int flags) {
  BrowserKeyEvent event;
  event.key = key;
  event.code = code;
  event.shift = (flags & BROWSER_SHIFT) != 0;
  event.ctrl = (flags & BROWSER_CTRL) != 0;
  event.alt = (flags & BROWSER_ALT) != 0;
  event.meta = (flags & BROWSER_META) != 0;
  event.alt_graph = (flags & BROWSER_ALT_GRAPH) != 0;
  event.composing = (flags & BROWSER_COMPOSING) != 0;
  event.repeat = (flags & BROWSER_REPEAT) != 0;
  return event;
}

Key key_for_browser_event(const BrowserKeyEvent& event) {
  if (event.composing || event.meta) return Key();
  for (const std::string_view silent : SILENT_KEYS) {
    if (event.key == silent) return Key();
  }
  // AltGr types a character of the layout; it is neither Ctrl nor Alt to the PC.
  const bool ctrl = event.ctrl && !event.alt_graph;
  const bool alt = event.alt && !event.alt_graph;
  if (const std::optional<PcKey> named = named_key(event.key)) {
    return pc_key(*named, pc_modifier(event.shift, ctrl, alt));
  }
  const std::optional<char32_t> typed = single_character(event.key);
  if (!typed) return Key::extended(0);  // a key the console has no name for
  if (ctrl || alt) {
    const auto ascii = static_cast<unsigned char>(*typed < 0x80 ? *typed : 0);
    return pc_key_with_character(ctrl, alt, ascii, us_character(event.code));
  }
  // The old keyboard could not name any other character either.
  if (*typed >= 0x20 && *typed < 0x7F) return Key::character(static_cast<unsigned char>(*typed));
  return Key::extended(0);
}

int browser_key_number(Key key) {
  if (key.empty()) return -1;
  return key.is_extended() ? 256 + key.code() : key.code();
}

}  // namespace tervanok
