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

// Ctrl with a character: Ctrl+A to Ctrl+Z (either case) 1 to 26; with [ \ ] 6 - (or the { | } ^ _
// above them) 27 to 31; with 2 (or @) the NUL character, which came as the extended key 3; a
// plain space for Ctrl+Space. Empty for a character that no key of the PC gives with Ctrl.
Key pc_ctrl_key(unsigned char c);

// Ctrl or Alt with a key that types a character, the one rule of every front end: the PC's key
// for the character that the user's layout types (`typed`; 0 when it is not ASCII), or, where
// that character has none with the modifier, for `us_place`, the character of the key in the
// same place on the PC's US keyboard (0 when the front end cannot say; a terminal sends only
// what the layout typed). Ctrl and Alt together give nothing, as on the PC, and so does neither
// (the character is then only itself).
Key pc_key_with_character(bool ctrl, bool alt, unsigned char typed, unsigned char us_place);

}  // namespace tervanok
