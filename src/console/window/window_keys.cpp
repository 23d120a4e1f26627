// The window's keyboard: SDL key events and text input turned into the console's keys.
#include "console/window/window_keys.hpp"

#include <array>
#include <cstddef>

#include "console/pc_keys.hpp"

namespace tervanok {

namespace {

constexpr Key character(unsigned char code) { return Key::character(code); }
constexpr Key extended(unsigned char scan_code) { return Key::extended(scan_code); }

// The SDL keys that name a key of the PC.
struct NamedKey {
  SDL_Keycode sym;
  PcKey key;
};

constexpr std::array<NamedKey, 15> NAMED_KEYS = {{
    {SDLK_RETURN, PcKey::Enter},
    {SDLK_KP_ENTER, PcKey::Enter},
    {SDLK_ESCAPE, PcKey::Esc},
    {SDLK_BACKSPACE, PcKey::Backspace},
    {SDLK_TAB, PcKey::Tab},
    {SDLK_UP, PcKey::Up},
    {SDLK_DOWN, PcKey::Down},
    {SDLK_LEFT, PcKey::Left},
    {SDLK_RIGHT, PcKey::Right},
    {SDLK_HOME, PcKey::Home},
    {SDLK_END, PcKey::End},
    {SDLK_PAGEUP, PcKey::PgUp},
    {SDLK_PAGEDOWN, PcKey::PgDn},
    {SDLK_INSERT, PcKey::Ins},
    {SDLK_DELETE, PcKey::Del},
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

// The character of the key in this place on the PC's US keyboard; 0 when it has none.
unsigned char us_character(SDL_Scancode place) {
  if (place >= SDL_SCANCODE_A && place <= SDL_SCANCODE_Z) {
    return static_cast<unsigned char>('a' + (place - SDL_SCANCODE_A));
  }
  if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) {
    return static_cast<unsigned char>('1' + (place - SDL_SCANCODE_1));
  }
  if (place == SDL_SCANCODE_0) return '0';
  if (place == SDL_SCANCODE_SPACE) return ' ';
  // SDL numbers the sign keys in a row, from Minus to Slash; one in the middle is not on the
  // US keyboard.
  constexpr std::array<char, 12> SIGNS = {'-', '=',  '[', ']', '\\', 0,
                                          ';', '\'', '`', ',', '.',  '/'};
  if (place >= SDL_SCANCODE_MINUS && place <= SDL_SCANCODE_SLASH) {
    return static_cast<unsigned char>(SIGNS[static_cast<std::size_t>(place - SDL_SCANCODE_MINUS)]);
  }
  return 0;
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
  const PcModifier modifier = pc_modifier(shift, ctrl, alt);
  for (const NamedKey& key : NAMED_KEYS) {
    if (sym == key.sym) return pc_key(key.key, modifier);
  }
  // SDL numbers F1 to F12 in a row.
  if (sym >= SDLK_F1 && sym <= SDLK_F12) {
    return pc_key(pc_function_key(static_cast<int>(sym - SDLK_F1) + 1), modifier);
  }
  // Ctrl+Space and Alt+Space gave a plain space; alone, the space comes as text.
  if (sym == SDLK_SPACE) return ctrl || alt ? character(' ') : Key();
  if ((sym & SDLK_SCANCODE_MASK) == 0) {
    // A key that types a character: its text says which, unless Ctrl or Alt makes it a key of
    // its own. With both held the PC gave nothing, and so does the text.
    const auto typed = static_cast<unsigned char>(sym < 0x80 ? sym : 0);
    return pc_key_with_character(ctrl, alt, typed, us_character(keysym.scancode));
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
