// The page's keyboard: a browser's keydown event turned into the console's key, in portable C++
// so that the page, the window and the terminal read keys by one table.
#pragma once

#include <string_view>

#include "console/keyboard.hpp"

namespace tervanok {

// What the page hands over of a KeyboardEvent.
struct BrowserKeyEvent {
  std::string_view key;   // its `key`: the character typed (UTF-8) or the key's name
  std::string_view code;  // its `code`: the key's place on the keyboard, such as "KeyQ"
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool alt_graph = false;  // AltGr, which some systems also report as Ctrl and Alt
  bool composing = false;  // a step of an input method or a dead key
  bool repeat = false;     // the key's auto-repeat
};

// The bits in which the page passes the flags of the event (keys.js sets the same).
enum BrowserKeyFlag : int {
  BROWSER_SHIFT = 1,
  BROWSER_CTRL = 2,
  BROWSER_ALT = 4,
  BROWSER_META = 8,
  BROWSER_ALT_GRAPH = 16,
  BROWSER_COMPOSING = 32,
  BROWSER_REPEAT = 64,
};

BrowserKeyEvent browser_key_event(std::string_view key, std::string_view code, int flags);

// The console's key for a keydown event, or the empty key when the event gives the program
// nothing: the modifiers and locks themselves, Pause, Print Screen, the steps of composing a
// character (which comes as a key of its own when done), and the system's Meta shortcuts. A held
// key repeats as itself, as the PC's auto-repeat did.
Key key_for_browser_event(const BrowserKeyEvent& event);

// The key as the page's queue holds it: a character as its code, an extended key as 256 plus its
// scan code, -1 for no key.
int browser_key_number(Key key);

}  // namespace tervanok
