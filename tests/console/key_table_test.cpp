// One keystroke, one key: the terminal's bytes, the window's key event and text, and the page's
// keydown event for the same keystroke all give the console the same key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/browser/browser_keys.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/window/window_keys.hpp"
#include "support/key_text.hpp"

namespace tervanok {
namespace {

using testing::keys_text;

std::vector<Key> from_terminal(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.feed(bytes, KeyDecoder::Millis{0}, keys);
  decoder.idle(KeyDecoder::Millis{1000}, keys);
  return keys;
}

// As the window takes them: a key event that names its keystroke, or else the text it typed.
std::vector<Key> from_window(SDL_Keycode sym, SDL_Scancode place, unsigned mod,
                             const std::string& text) {
  SDL_Keysym keysym{};
  keysym.sym = sym;
  keysym.scancode = place;
  keysym.mod = static_cast<Uint16>(mod);
  const Key key = key_for_key_down(keysym);
  if (!key.empty()) return {key};
  KeyQueue queue;
  push_text_keys(text, queue);
  std::vector<Key> keys;
  while (!queue.empty()) keys.push_back(queue.pop());
  return keys;
}

std::vector<Key> from_page(const std::string& key, const std::string& code, int flags) {
  const Key found = key_for_browser_event(browser_key_event(key, code, flags));
  if (found.empty()) return {};
  return {found};
}

TEST(KeyTable, EveryFrontEndGivesTheSameKeyForTheSameKeystroke) {
  constexpr int SHIFT = BROWSER_SHIFT;
  constexpr int CTRL = BROWSER_CTRL;
  constexpr int ALT = BROWSER_ALT;
  struct Case {
    const char* keystroke;
    std::string terminal;  // what a terminal sends; empty where it cannot tell this keystroke
    SDL_Keycode sym;
    SDL_Scancode place;
    unsigned mod;
    std::string text;  // the window's text input for it
    std::string key;   // the page's KeyboardEvent
    std::string code;
    int flags;
    std::vector<Key> expected;
  };
  const auto C = [](unsigned char c) { return std::vector<Key>{Key::character(c)}; };
  const auto X = [](unsigned char c) { return std::vector<Key>{Key::extended(c)}; };
  const Case cases[] = {
      {"a", "a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a", "a", "KeyA", 0, C('a')},
      {"Shift+F", "F", SDLK_f, SDL_SCANCODE_F, KMOD_LSHIFT, "F", "F", "KeyF", SHIFT, C('F')},
      {"Enter", "\r", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, "", "Enter", "Enter", 0, C(13)},
      {"Esc", "\x1b", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, "", "Escape", "Escape", 0,
       C(27)},
      {"Up", "\x1b[A", SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, "", "ArrowUp", "ArrowUp", 0, X(72)},
      {"F1", "\x1bOP", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, "", "F1", "F1", 0, X(59)},
      {"Shift+Tab", "\x1b[Z", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, "", "Tab", "Tab", SHIFT,
       X(15)},
      {"Ctrl+Left", "\x1b[1;5D", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_LCTRL, "", "ArrowLeft",
       "ArrowLeft", CTRL, X(115)},
      {"Alt+F10", "\x1b[21;3~", SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT, "", "F10", "F10", ALT,
       X(113)},
      // Ctrl with a character.
      {"Ctrl+C", "\x03", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, "", "c", "KeyC", CTRL, C(3)},
      {"Ctrl+[", "\x1b", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LCTRL, "", "[",
       "BracketLeft", CTRL, C(27)},
      {"Ctrl+\\", "\x1c", SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, KMOD_LCTRL, "", "\\", "Backslash",
       CTRL, C(28)},
      {"Ctrl+]", "\x1d", SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, KMOD_RCTRL, "", "]",
       "BracketRight", CTRL, C(29)},
      {"Ctrl+^", "\x1e", SDLK_6, SDL_SCANCODE_6, KMOD_LCTRL | KMOD_LSHIFT, "", "^", "Digit6",
       CTRL | SHIFT, C(30)},
      {"Ctrl+_", "\x1f", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_LCTRL | KMOD_LSHIFT, "", "_", "Minus",
       CTRL | SHIFT, C(31)},
      {"Ctrl+@", std::string(1, '\0'), SDLK_2, SDL_SCANCODE_2, KMOD_LCTRL | KMOD_LSHIFT, "", "@",
       "Digit2", CTRL | SHIFT, X(3)},
      {"Ctrl+Space", "", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LCTRL, "", " ", "Space", CTRL,
       C(' ')},
      {"Ctrl+A on a layout that types another letter there", "\x01", 0x444, SDL_SCANCODE_A,
       KMOD_LCTRL, "", "\u0444", "KeyA", CTRL, C(1)},
      // Alt with a character: the PC's Alt code of the character's key, punctuation included.
      {"Alt+Q", "\x1bq", SDLK_q, SDL_SCANCODE_Q, KMOD_LALT, "q", "q", "KeyQ", ALT, X(16)},
      {"Alt+1",
       "\x1b"
       "1",
       SDLK_1, SDL_SCANCODE_1, KMOD_LALT, "1", "1", "Digit1", ALT, X(120)},
      {"Alt+=", "\x1b=", SDLK_EQUALS, SDL_SCANCODE_EQUALS, KMOD_LALT, "=", "=", "Equal", ALT,
       X(131)},
      {"Alt+,", "\x1b,", SDLK_COMMA, SDL_SCANCODE_COMMA, KMOD_LALT, ",", ",", "Comma", ALT, X(51)},
      {"Alt+[", "\x1b[", SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, KMOD_LALT, "[", "[",
       "BracketLeft", ALT, X(26)},
      {"Alt+? (Alt+Shift+/)", "\x1b?", SDLK_SLASH, SDL_SCANCODE_SLASH, KMOD_LALT | KMOD_LSHIFT, "?",
       "?", "Slash", ALT | SHIFT, X(53)},
      {"Alt+;", "\x1b;", SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, KMOD_LALT, ";", ";", "Semicolon",
       ALT, X(39)},
      {"Alt+Space", "\x1b ", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_LALT, " ", " ", "Space", ALT,
       C(' ')},
      {"Alt on a key whose character the PC has not", "", 0xFC, SDL_SCANCODE_LEFTBRACKET, KMOD_LALT,
       "\u00FC", "\u00FC", "BracketLeft", ALT, X(26)},
      {"Alt+M that typed another character", "", 0xB5, SDL_SCANCODE_M, KMOD_LALT, "\u00B5",
       "\u00B5", "KeyM", ALT, X(50)},
      // Both, and AltGr.
      {"Ctrl+Alt+X",
       "\x1b\x18",
       SDLK_x,
       SDL_SCANCODE_X,
       KMOD_LCTRL | KMOD_LALT,
       "",
       "x",
       "KeyX",
       CTRL | ALT,
       {}},
      {"AltGr+Q typing @", "@", SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, "@", "@", "KeyQ",
       CTRL | ALT | BROWSER_ALT_GRAPH, C('@')},
  };
  for (const Case& c : cases) {
    if (!c.terminal.empty()) {
      EXPECT_EQ(keys_text(from_terminal(c.terminal)), keys_text(c.expected))
          << c.keystroke << " in the terminal";
    }
    EXPECT_EQ(keys_text(from_window(c.sym, c.place, c.mod, c.text)), keys_text(c.expected))
        << c.keystroke << " in the window";
    EXPECT_EQ(keys_text(from_page(c.key, c.code, c.flags)), keys_text(c.expected))
        << c.keystroke << " on the page";
  }
}

}  // namespace
}  // namespace tervanok
