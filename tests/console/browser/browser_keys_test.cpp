// The page's key table: what a browser says of a keydown event, as the console's key.
#include "console/browser/browser_keys.hpp"

#include <gtest/gtest.h>

#include "support/key_text.hpp"

namespace tervanok {
namespace {

using testing::key_text;

// Turns described keydown events into console keys by way of browser_key_event and
// key_for_browser_event, then checks the number that stands for each key in the page's queue. An
// event can come out as a character, as an extended code or as nothing. The table keeps two kinds
// of miss apart: extended code 0 for a press the console has no name for, and an empty Key for one
// that must not reach the program, such as Shift alone.
TEST(BrowserKeys, EveryKeyOfTheConsolesTable) {
  constexpr int SHIFT = BROWSER_SHIFT;
  constexpr int CTRL = BROWSER_CTRL;
  constexpr int ALT = BROWSER_ALT;
  struct Case {
    const char* name;
    const char* key;
    const char* code;
    int flags;
    Key expected;
  };
  const Key none;
  const auto C = [](unsigned char c) { return Key::character(c); };
  const auto X = [](unsigned char c) { return Key::extended(c); };
  // Ctrl with a letter gives its place in the alphabet, A 1 to Z 26, with or without Shift. Alt
  // with a letter follows the keyboard's rows instead, so A is 30 and Z is 44. Alt+1 has to be
  // told by its code, Digit1, since the key may name another character. Composing and Meta
  // suppress a letter that would otherwise count, while a repeat does not.
  const Case cases[] = {
      {"a digit", "7", "Digit7", 0, C('7')},
      {"a keypad operator", "+", "NumpadAdd", 0, C('+')},
      {"Ctrl+Enter", "Enter", "Enter", CTRL, C(10)},
      {"Backspace", "Backspace", "Backspace", 0, C(8)},
      {"Tab", "Tab", "Tab", 0, C(9)},
      {"the space", " ", "Space", 0, C(' ')},
      {"Down", "ArrowDown", "ArrowDown", 0, X(80)},
      {"Left", "ArrowLeft", "ArrowLeft", 0, X(75)},
      {"Right", "ArrowRight", "ArrowRight", 0, X(77)},
      {"Home", "Home", "Home", 0, X(71)},
      {"Home with Ctrl", "Home", "Home", CTRL, X(119)},
      {"End", "End", "End", 0, X(79)},
      {"PgUp", "PageUp", "PageUp", 0, X(73)},
      {"PgDn", "PageDown", "PageDown", 0, X(81)},
      {"Ins", "Insert", "Insert", 0, X(82)},
      {"Del", "Delete", "Delete", 0, X(83)},
      {"the keypad's 8 without Num Lock", "ArrowUp", "Numpad8", 0, X(72)},
      {"F10", "F10", "F10", 0, X(68)},
      {"Shift+F1", "F1", "F1", SHIFT, X(84)},
      {"F11", "F11", "F11", 0, X(133)},
      {"F12", "F12", "F12", 0, X(134)},
      {"F12 with Alt", "F12", "F12", ALT, X(140)},
      {"no F13 on the PC", "F13", "F13", 0, X(0)},
      {"no F0 either", "F0", "F0", 0, X(0)},
      {"Ctrl+A", "a", "KeyA", CTRL, C(1)},
      {"Ctrl+Z with Shift", "Z", "KeyZ", CTRL | SHIFT, C(26)},
      {"Alt+P", "p", "KeyP", ALT, X(25)},
      {"Alt+A", "a", "KeyA", ALT, X(30)},
      {"Alt+L", "l", "KeyL", ALT, X(38)},
      {"Alt+Z", "z", "KeyZ", ALT, X(44)},
      {"Alt+M", "m", "KeyM", ALT, X(50)},
      {"Ctrl with a sign that has no control character", ",", "Comma", CTRL, none},
      {"Alt+0", "0", "Digit0", ALT, X(129)},
      {"Alt+1 that typed another character", "\u00A1", "Digit1", ALT, X(120)},
      {"Alt with a key the PC had not", "\u00FC", "IntlBackslash", ALT, none},
      {"a character the old keyboard had no name for", "\u00E9", "Digit2", 0, X(0)},
      {"an emoji", "\U0001F642", "", 0, X(0)},
      {"a key the console has no name for", "ContextMenu", "ContextMenu", 0, X(0)},
      {"Shift alone", "Shift", "ShiftLeft", SHIFT, none},
      {"Caps Lock", "CapsLock", "CapsLock", 0, none},
      {"Pause", "Pause", "Pause", 0, none},
      {"Ctrl+Break", "Cancel", "Pause", CTRL, none},
      {"a dead key, before its character", "Dead", "BracketLeft", 0, none},
      {"a step of composing", "a", "KeyA", BROWSER_COMPOSING, none},
      {"the system's own shortcut", "r", "KeyR", BROWSER_META, none},
      {"a key held down repeats as itself", "5", "Digit5", BROWSER_REPEAT, C('5')},
  };
  for (const Case& c : cases) {
    // Compared as text, so a failure prints readable keys.
    EXPECT_EQ(key_text(key_for_browser_event(browser_key_event(c.key, c.code, c.flags))),
              key_text(c.expected))
        << c.name;
  }
}

// One int carries the whole key: -1 for none, 0 to 255 for characters, and 256 plus the code for
// extended keys, so code 72 becomes 328. The ranges do not overlap, which keeps character 0,
// extended 0 and no key distinct.
TEST(BrowserKeys, TheQueueNumbersAreTheKeysTheFrontEndTakes) {
  EXPECT_EQ(browser_key_number(Key()), -1);
  EXPECT_EQ(browser_key_number(Key::character(0)), 0);
  EXPECT_EQ(browser_key_number(Key::character(255)), 255);
  EXPECT_EQ(browser_key_number(Key::extended(0)), 256);
  EXPECT_EQ(browser_key_number(Key::extended(72)), 256 + 72);
}

}  // namespace
}  // namespace tervanok
