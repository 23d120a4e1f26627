// The window's key table, as pure functions.
#include "console/window/window_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/key_text.hpp"

namespace tervanok {
namespace {

using testing::key_text;

TEST(WindowKeys, KeyEventsNameTheConsolesKeysAndLeaveCharactersToTheText) {
  const Key none;
  struct Case {
    SDL_Keycode sym;
    unsigned mod;
    Key key;
  };
  const Case cases[] = {
      // Characters come as text, whatever Shift or AltGr did to them.
      {SDLK_a, KMOD_NONE, none},
      {SDLK_1, KMOD_LSHIFT, none},
      {SDLK_SPACE, KMOD_NONE, none},
      {SDLK_q, KMOD_RALT, none},               // AltGr+Q is '@' on some layouts
      {SDLK_q, KMOD_LCTRL | KMOD_RALT, none},  // and so it arrives on others
      {SDLK_UNKNOWN, KMOD_NONE, none},         // a dead key: the composed text follows
      {SDLK_KP_1, KMOD_NUM, none},
      {SDLK_KP_PLUS, KMOD_NONE, none},
      // The named keys.
      {SDLK_RETURN, KMOD_NONE, Key::character(13)},
      {SDLK_KP_ENTER, KMOD_NUM, Key::character(13)},
      {SDLK_RETURN, KMOD_LCTRL, Key::character(10)},
      {SDLK_ESCAPE, KMOD_NONE, Key::character(27)},
      {SDLK_BACKSPACE, KMOD_NONE, Key::character(8)},
      {SDLK_TAB, KMOD_NONE, Key::character(9)},
      {SDLK_TAB, KMOD_RSHIFT, Key::extended(15)},
      {SDLK_UP, KMOD_NONE, Key::extended(72)},
      {SDLK_DOWN, KMOD_LSHIFT, Key::extended(80)},
      {SDLK_LEFT, KMOD_NONE, Key::extended(75)},
      {SDLK_RIGHT, KMOD_NONE, Key::extended(77)},
      {SDLK_HOME, KMOD_NONE, Key::extended(71)},
      {SDLK_END, KMOD_NONE, Key::extended(79)},
      {SDLK_PAGEUP, KMOD_NONE, Key::extended(73)},
      {SDLK_PAGEDOWN, KMOD_NONE, Key::extended(81)},
      {SDLK_INSERT, KMOD_NONE, Key::extended(82)},
      {SDLK_DELETE, KMOD_NONE, Key::extended(83)},
      {SDLK_F1, KMOD_NONE, Key::extended(59)},
      {SDLK_F10, KMOD_NONE, Key::extended(68)},
      {SDLK_F11, KMOD_NONE, Key::extended(133)},
      {SDLK_F12, KMOD_NONE, Key::extended(134)},
      {SDLK_F1, KMOD_LSHIFT, Key::extended(84)},
      {SDLK_F1, KMOD_RCTRL, Key::extended(94)},
      {SDLK_F1, KMOD_LALT, Key::extended(104)},
      {SDLK_LEFT, KMOD_LCTRL, Key::extended(115)},
      {SDLK_RIGHT, KMOD_LCTRL, Key::extended(116)},
      {SDLK_HOME, KMOD_LCTRL, Key::extended(119)},
      {SDLK_UP, KMOD_RALT, Key::extended(72)},  // AltGr leaves the arrows alone
      // The keypad without Num Lock, or with Shift against it, is the navigation block.
      {SDLK_KP_8, KMOD_NONE, Key::extended(72)},
      {SDLK_KP_1, KMOD_NUM | KMOD_LSHIFT, Key::extended(79)},
      {SDLK_KP_PERIOD, KMOD_NONE, Key::extended(83)},
      // Ctrl and Alt with the character keys.
      {SDLK_a, KMOD_LCTRL, Key::character(1)},
      {SDLK_c, KMOD_RCTRL, Key::character(3)},  // Ctrl+C is a key like any other
      {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, Key::character(26)},
      {SDLK_LEFTBRACKET, KMOD_LCTRL, Key::character(27)},
      {SDLK_2, KMOD_LCTRL, Key::extended(3)},
      {SDLK_q, KMOD_LALT, Key::extended(16)},
      {SDLK_p, KMOD_LALT, Key::extended(25)},
      {SDLK_a, KMOD_LALT, Key::extended(30)},
      {SDLK_l, KMOD_LALT, Key::extended(38)},
      {SDLK_z, KMOD_LALT, Key::extended(44)},
      {SDLK_m, KMOD_LALT, Key::extended(50)},
      {SDLK_1, KMOD_LALT, Key::extended(120)},
      {SDLK_a, KMOD_LCTRL | KMOD_LALT, none},
      {SDLK_COMMA, KMOD_LALT, Key::extended(51)},  // the Alt code of its key, as everywhere
      // Keys that give nothing, and keys the console has no name for.
      {SDLK_LSHIFT, KMOD_LSHIFT, none},
      {SDLK_RCTRL, KMOD_RCTRL, none},
      {SDLK_CAPSLOCK, KMOD_NONE, none},
      {SDLK_PAUSE, KMOD_LCTRL, none},  // Ctrl-Break
      {SDLK_PRINTSCREEN, KMOD_NONE, none},
      {SDLK_F13, KMOD_NONE, Key::extended(0)},
      {SDLK_APPLICATION, KMOD_NONE, Key::extended(0)},
  };
  for (const Case& c : cases) {
    SDL_Keysym keysym{};
    keysym.sym = c.sym;
    keysym.mod = static_cast<Uint16>(c.mod);
    EXPECT_EQ(key_text(key_for_key_down(keysym)), key_text(c.key))
        << SDL_GetKeyName(c.sym) << " with modifiers " << c.mod;
  }
}

TEST(WindowKeys, TextGivesOneKeyForEachCharacter) {
  struct Case {
    std::string text;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"a", {Key::character('a')}},
      {"F", {Key::character('F')}},
      {"9", {Key::character('9')}},
      {" ", {Key::character(' ')}},
      {"~", {Key::character('~')}},
      {"ab", {Key::character('a'), Key::character('b')}},
      {"\u00E9", {Key::extended(0)}},                        // é
      {"\u20AC1", {Key::extended(0), Key::character('1')}},  // €1
      {"\U0001F642", {Key::extended(0)}},                    // an emoji
      {"\xC3", {Key::extended(0)}},                          // cut short
      {"", {}},
  };
  for (const Case& c : cases) {
    KeyQueue queue;
    push_text_keys(c.text, queue);
    std::vector<std::string> got;
    while (!queue.empty()) got.push_back(key_text(queue.pop()));
    std::vector<std::string> expected;
    for (const Key key : c.keys) expected.push_back(key_text(key));
    EXPECT_EQ(got, expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace tervanok
