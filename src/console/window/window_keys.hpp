// The window's keyboard: SDL key events and text input turned into the console's keys.
#pragma once

#include <SDL_keyboard.h>

#include <string_view>

#include "console/keyboard.hpp"

namespace tervanok {

// The key that a key-down event names by itself: Enter, Esc, the arrows, the function keys,
// Ctrl and Alt with a letter, and the like. A key that types a character gives the empty key
// here, because its character comes as text input, where the keyboard layout has had its say.
// A key the console has no name for (and that types nothing) is the extended key 0; Shift,
// Ctrl, the locks, Pause and Print Screen give nothing, as on the PC.
//
// Left Alt is Alt. Right Alt is AltGr on most layouts, and on some systems AltGr arrives as
// Ctrl with Right Alt; both are left to the text input, which says what they typed.
Key key_for_key_down(const SDL_Keysym& keysym);

// The keys of a text input event, one for each character typed: printable ASCII as its code,
// any other character as the extended key 0, since the old keyboard could not name it either.
void push_text_keys(std::string_view utf8, KeyQueue& keys);

}  // namespace tervanok
