// The window's keyboard: SDL key events and text input turned into the console's keys.
#include "console/window/window_keys.hpp"

#include <array>
#include <cstddef>

namespace tervanok {

namespace {

constexpr Key character(unsigned char code) { return Key::character(code); }
constexpr Key extended(unsigned char scan_code) { return Key::extended(scan_code); }

// A key that names itself, as the PC's keyboard gave it alone (or with Shift where that changes
// nothing), with Shift, with Ctrl and with Alt.
struct NamedKey {
  SDL_Keycode sym;
  Key plain;
  Key shift;
  Key ctrl;
  Key alt;
};

constexpr NamedKey nav(SDL_Keycode sym, unsigned char plain, unsigned char ctrl,
                       unsigned char alt) {
  return {sym, extended(plain), extended(plain), extended(ctrl), extended(alt)};
}

constexpr NamedKey function_key(SDL_Keycode sym, unsigned char plain, unsigned char shift,
                                unsigned char ctrl, unsigned char alt) {
  return {sym, extended(plain), extended(shift), extended(ctrl), extended(alt)};
}

constexpr std::array<NamedKey, 28> NAMED_KEYS = {{
    {SDLK_RETURN, character(13), character(13), character(10), extended(28)},
    {SDLK_KP_ENTER, character(13), character(13), character(10), extended(28)},
    {SDLK_ESCAPE, character(27), character(27), character(27), extended(1)},
    {SDLK_BACKSPACE, character(8), character(8), character(127), extended(14)},
    {SDLK_TAB, character(9), extended(15), extended(148), extended(165)},
    nav(SDLK_UP, 72, 141, 152),
    nav(SDLK_DOWN, 80, 145, 160),
    nav(SDLK_LEFT, 75, 115, 155),
    nav(SDLK_RIGHT, 77, 116, 157),
    nav(SDLK_HOME, 71, 119, 151),
    nav(SDLK_END, 79, 117, 159),
    nav(SDLK_PAGEUP, 73, 132, 153),
    nav(SDLK_PAGEDOWN, 81, 118, 161),
    nav(SDLK_INSERT, 82, 146, 162),
    nav(SDLK_DELETE, 83, 147, 163),
    function_key(SDLK_F1, 59, 84, 94, 104),
    function_key(SDLK_F2, 60, 85, 95, 105),
    function_key(SDLK_F3, 61, 86, 96, 106),
    function_key(SDLK_F4, 62, 87, 97, 107),
    function_key(SDLK_F5, 63, 88, 98, 108),
    function_key(SDLK_F6, 64, 89, 99, 109),
    function_key(SDLK_F7, 65, 90, 100, 110),
    function_key(SDLK_F8, 66, 91, 101, 111),
    function_key(SDLK_F9, 67, 92, 102, 112),
    function_key(SDLK_F10, 68, 93, 103, 113),
    function_key(SDLK_F11, 133, 135, 137, 139),
    function_key(SDLK_F12, 134, 136, 138, 140),
    // Ctrl+Space and Alt+Space gave a plain space; alone, the space comes as text.
    {SDLK_SPACE, Key(), Key(), character(' '), character(' ')},
}};

// The keypad with Num Lock off (or Shift held against it) is the navigation block.
struct KeypadKey {
  SDL_Keycode keypad;
  SDL_Keycode navigation;
};

constexpr std::array<KeypadKey, 10> KEYPAD_NAVIGATION = {{
    {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN},
    {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_7, SDLK_HOME},
    {SDLK_KP_8, SDLK_UP},
    {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};

// Keys that give the console nothing: the modifiers and locks themselves, Pause (and so
// Ctrl-Break) and Print Screen.
constexpr std::array<SDL_Keycode, 15> SILENT_KEYS = {
    SDLK_LSHIFT, SDLK_RSHIFT,       SDLK_LCTRL,      SDLK_RCTRL,       SDLK_LALT,
    SDLK_RALT,   SDLK_LGUI,         SDLK_RGUI,       SDLK_MODE,        SDLK_CAPSLOCK,
    SDLK_PAUSE,  SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK, SDLK_PRINTSCREEN, SDLK_SYSREQ,
};

// Alt with a letter: the scan code of the letter's key on the PC's keyboard, a to z.
constexpr std::array<unsigned char, 26> ALT_LETTER_SCAN = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                           36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                           31, 20, 22, 47, 17, 45, 21, 44};

Key with_ctrl(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z)
    return character(static_cast<unsigned char>(sym - SDLK_a + 1));
  switch (sym) {
    case SDLK_LEFTBRACKET:
      return character(27);
    case SDLK_BACKSLASH:
      return character(28);
    case SDLK_RIGHTBRACKET:
      return character(29);
    case SDLK_6:
      return character(30);
    case SDLK_MINUS:
      return character(31);
    case SDLK_2:
      return extended(3);  // Ctrl+@, the NUL character, came as an extended key
    default:
      return Key();
  }
}

Key with_alt(SDL_Keycode sym) {
  if (sym >= SDLK_a && sym <= SDLK_z) {
    return extended(ALT_LETTER_SCAN[static_cast<std::size_t>(sym - SDLK_a)]);
  }
  if (sym >= SDLK_1 && sym <= SDLK_9)
    return extended(static_cast<unsigned char>(sym - SDLK_1 + 120));
  switch (sym) {
    case SDLK_0:
      return extended(129);
    case SDLK_MINUS:
      return extended(130);
    case SDLK_EQUALS:
      return extended(131);
    default:
      return Key();
  }
}

// Keypad keys other than the navigation block type their character as text: the digits with
// Num Lock on, the operators always.
bool is_keypad(SDL_Keycode sym) {
  if ((sym & SDLK_SCANCODE_MASK) == 0) return false;
  const SDL_Keycode scancode = sym & ~SDLK_SCANCODE_MASK;
  return (scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD) ||
         scancode == SDL_SCANCODE_KP_EQUALS || scancode == SDL_SCANCODE_KP_COMMA ||
         scancode == SDL_SCANCODE_KP_EQUALSAS400 ||
         (scancode >= SDL_SCANCODE_KP_00 && scancode <= SDL_SCANCODE_KP_HEXADECIMAL);
}

}  // namespace

Key key_for_key_down(const SDL_Keysym& keysym) {
  SDL_Keycode sym = keysym.sym;
  const unsigned mod = keysym.mod;
  for (const SDL_Keycode silent : SILENT_KEYS) {
    if (sym == silent) return Key();
  }
  if (sym == SDLK_UNKNOWN) return Key();  // a dead key or the like: its text, if any, follows

  const bool alt_gr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0 && !alt_gr;
  const bool alt = (mod & KMOD_LALT) != 0;

  if ((mod & KMOD_NUM) == 0 || shift) {
    for (const KeypadKey& key : KEYPAD_NAVIGATION) {
      if (sym == key.keypad) sym = key.navigation;
    }
  }
  for (const NamedKey& key : NAMED_KEYS) {
    if (sym != key.sym) continue;
    return alt ? key.alt : ctrl ? key.ctrl : shift ? key.shift : key.plain;
  }
  if ((sym & SDLK_SCANCODE_MASK) == 0) {
    // A key that types a character: its text says which, unless Ctrl or Alt makes it a key of
    // its own. With both held the PC gave nothing, and so does the text.
    if (alt && !ctrl) return with_alt(sym);
    if (ctrl && !alt) return with_ctrl(sym);
    return Key();
  }
  if (is_keypad(sym)) return Key();
  return extended(0);
}

void push_text_keys(std::string_view utf8, KeyQueue& keys) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80) {
      // SDL sends no control characters as text; they came as key events.
      if (lead >= 0x20 && lead < 0x7F) keys.push(character(lead));
      ++at;
      continue;
    }
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (std::size_t i = 1; i < length; ++i) {
      if (at + i >= utf8.size() || (static_cast<unsigned char>(utf8[at + i]) & 0xC0) != 0x80) {
        length = i;  // a broken sequence: what there is of it is one key
        break;
      }
    }
    keys.push(extended(0));
    at += length;
  }
}

}  // namespace tervanok
