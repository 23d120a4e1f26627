// The PC keyboard's codes for its named keys and for Alt with a character, for every front end.
#pragma once

#include <cstdint>

#include "console/keyboard.hpp"

namespace tervanok {

// The keys that name themselves rather than type a character.
enum class PcKey : std::uint8_t {
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PgUp,
  PgDn,
  Ins,
  Del,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Tab,
  Enter,
  Esc,
  Backspace,
};

// F1 for 1 to F12 for 12.
PcKey pc_function_key(int number);

// The modifier that a key's code depends on.
enum class PcModifier : std::uint8_t { None, Shift, Ctrl, Alt };

// The one that counts when several are held: Alt over Ctrl over Shift, as on the PC.
PcModifier pc_modifier(bool shift, bool ctrl, bool alt);

// The key as the PC gives it with the modifier: a character for Tab, Enter, Esc and Backspace
// where they type one, else an extended key.
Key pc_key(PcKey key, PcModifier modifier);

// Alt with a character, as on a US keyboard: the extended key of the character's key, the same
// with Shift or without, and a plain space for Alt+Space. Empty for a character that no key of
// the PC gives with Alt.
Key pc_alt_key(unsigned char c);

}  // namespace tervanok
