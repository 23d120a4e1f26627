// The window front end in SDL's offscreen window: what it shows, the keys it takes, how it ends.
#include "console/window/window_frontend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/exit_status.hpp"
#include "console/console.hpp"
#include "dialogue/dialogue.hpp"
#include "plot/plot.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

// A window without a desktop and a bell without a sound card; set before SDL starts.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
  }

  std::unique_ptr<WindowFrontend> open(WindowSize size) {
    std::string why;
    std::unique_ptr<WindowFrontend> window = start_window(why, size);
    EXPECT_NE(window, nullptr) << why;
    return window;
  }
};

// The window must hold the emulated screen's picture, each of its pixels a block of
// scale_x x scale_y at the rectangle's place, and the border colour everywhere else.
void expect_window_shows(const Image& window, const Screen& screen, const PictureRect& where) {
  const Image picture = render_screen(screen);
  const std::uint32_t border = CONSOLE_RGB[static_cast<std::size_t>(screen.border())];
  ASSERT_EQ(picture.width * where.scale_x, where.width);
  ASSERT_EQ(picture.height * where.scale_y, where.height);
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const bool inside =
          x >= where.x && x < where.x + where.width && y >= where.y && y < where.y + where.height;
      const std::uint32_t expected =
          inside ? picture.at((x - where.x) / where.scale_x, (y - where.y) / where.scale_y)
                 : border;
      ASSERT_EQ(window.at(x, y), expected) << "at " << x << "," << y;
    }
  }
}

TEST_F(WindowTest, ShowsTheTitleAndThePlotAt4To3InWholeScalesWithTheBorderAround) {
  struct Case {
    WindowSize size;
    PictureRect text;
    PictureRect graphics;
  };
  const Case cases[] = {
      {{1100, 860}, {230, 130, 640, 600, 1, 3}, {70, 30, 960, 800, 3, 4}},
      {{1280, 1000}, {0, 0, 1280, 1000, 2, 5}, {0, 0, 1280, 1000, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
    std::unique_ptr<WindowFrontend> window = open(c.size);
    ASSERT_NE(window, nullptr);
    Console console(*window);

    show_title_screen(console);
    console.show();
    Image shown = window->read_back();
    ASSERT_EQ(shown.width, c.size.width);
    ASSERT_EQ(shown.height, c.size.height);
    expect_window_shows(shown, console.screen(), c.text);
    // Row 1 is blank: blue paper from the picture's first pixel on.
    EXPECT_EQ(shown.at(c.text.x, c.text.y), 0x0000AAu);

    RunState state;
    draw_plot_frame(console, state);
    console.show();
    shown = window->read_back();
    expect_window_shows(shown, console.screen(), c.graphics);
    // The left wall's first column, a grid line, the black field between.
    const PictureRect& g = c.graphics;
    EXPECT_EQ(shown.at(g.x, g.y), 0x55FF55u);
    EXPECT_EQ(shown.at(g.x + 32 * g.scale_x, g.y + 100 * g.scale_y), 0x0000AAu);
    EXPECT_EQ(shown.at(g.x + 40 * g.scale_x, g.y + 100 * g.scale_y), 0x000000u);

    window->restore();
  }
}

TEST_F(WindowTest, BorderTakesTheColourOfAttributeZero) {
  std::unique_ptr<WindowFrontend> window = open({1100, 860});
  ASSERT_NE(window, nullptr);
  Console console(*window);
  RunState state;
  draw_plot_frame(console, state);
  console.set_palette(ATTR_BACKGROUND, 6);
  console.show();
  const Image shown = window->read_back();
  EXPECT_EQ(shown.at(0, 0), 0xAA5500u);
  EXPECT_EQ(shown.at(1099, 859), 0xAA5500u);
  expect_window_shows(shown, console.screen(), {70, 30, 960, 800, 3, 4});
}

SDL_Event key_down(SDL_Keycode sym, unsigned mod = KMOD_NONE, bool repeat = false) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  event.key.keysym.mod = static_cast<Uint16>(mod);
  return event;
}

SDL_Event text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

TEST_F(WindowTest, EachKeystrokeBecomesOneKeyWhetherItCameAsKeyOrAsText) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"a letter", {key_down(SDLK_a), text("a")}, {Key::character('a')}},
      {"a shifted digit",
       {key_down(SDLK_LSHIFT, KMOD_LSHIFT), key_down(SDLK_1, KMOD_LSHIFT), text("!")},
       {Key::character('!')}},
      {"Alt+X and the text that came with it",
       {key_down(SDLK_x, KMOD_LALT), text("x")},
       {Key::extended(45)}},
      {"Ctrl+C", {key_down(SDLK_c, KMOD_LCTRL)}, {Key::character(3)}},
      {"AltGr+Q", {key_down(SDLK_q, KMOD_RALT), text("@")}, {Key::character('@')}},
      {"F11", {key_down(SDLK_F11)}, {Key::extended(133)}},
      {"Enter, then a digit",
       {key_down(SDLK_RETURN), key_down(SDLK_7), text("7")},
       {Key::character(13), Key::character('7')}},
      {"a held digit",
       {key_down(SDLK_0), text("0"), key_down(SDLK_0, KMOD_NONE, true), text("0"),
        key_down(SDLK_0, KMOD_NONE, true), text("0")},
       {Key::character('0'), Key::character('0'), Key::character('0')}},
      {"a dead key and its letter",
       {key_down(SDLK_UNKNOWN), key_down(SDLK_e), text("\u00E9")},
       {Key::extended(0)}},
      {"the keypad with and without Num Lock",
       {key_down(SDLK_KP_1, KMOD_NUM), text("1"), key_down(SDLK_KP_1)},
       {Key::character('1'), Key::extended(79)}},
  };
  std::unique_ptr<WindowFrontend> window = open({640, 400});
  ASSERT_NE(window, nullptr);
  for (const Case& c : cases) {
    for (SDL_Event event : c.events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    KeyQueue queue;
    EXPECT_EQ(window->wait_for_input(queue, Clock::now() + std::chrono::seconds(5)).event,
              InputEvent::Arrived)
        << c.what;
    ASSERT_EQ(queue.size(), c.keys.size()) << c.what;
    for (const Key key : c.keys) EXPECT_EQ(queue.pop(), key) << c.what;
  }
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRunAsTheStopKeyDoes) {
  for (const bool by_window_event : {false, true}) {
    std::unique_ptr<WindowFrontend> window = open({640, 400});
    ASSERT_NE(window, nullptr);
    SDL_Event event{};
    if (by_window_event) {
      event.type = SDL_WINDOWEVENT;
      event.window.event = SDL_WINDOWEVENT_CLOSE;
    } else {
      event.type = SDL_QUIT;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    // The window says what happened, the console ends the run by it, and the exit is the stop
    // key's.
    Console console(*window);
    const ProgramEnd end = testing::run_to_end([&] { console.wait_key(); });
    EXPECT_EQ(end.reason, EndReason::DisplayClosed);
    EXPECT_EQ(exit_status(end), exit_status(ProgramEnd{EndReason::Stopped}));
    EXPECT_EQ(exit_status(end), 0);
  }
}

TEST_F(WindowTest, TheStatusLineStandsInTheBorderBelowThePictureAndNeverOverIt) {
  std::unique_ptr<WindowFrontend> window = open({960, 720});
  ASSERT_NE(window, nullptr);
  Console console(*window);
  RunState state;
  draw_plot_frame(console, state);
  console.show();
  const std::string line = "batch 12 \u00B7 595 steps \u00B7 Fo = 0.0233 \u00B7 max";
  window->show_status(line);
  const Image shown = window->read_back();
  const PictureRect picture{0, 60, 960, 600, 3, 3};
  constexpr int CHARACTERS = 40;  // each middle dot is one glyph
  const TextPlace place = place_status_line(picture, 960, 720, CHARACTERS);
  const Image plot = render_screen(console.screen());
  ASSERT_GT(place.scale, 0);
  int ink = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const bool in_picture = y >= picture.y && y < picture.y + picture.height;
      const bool in_line = y >= place.y && y < place.y + 8 * place.scale && x >= place.x &&
                           x < place.x + CHARACTERS * 8 * place.scale;
      if (in_picture) {
        ASSERT_EQ(shown.at(x, y), plot.at(x / 3, (y - 60) / 3)) << x << "," << y;
      } else if (!in_line) {
        ASSERT_EQ(shown.at(x, y), 0x000000u) << x << "," << y;
      } else if (shown.at(x, y) == 0xAAAAAAu) {
        ++ink;
      }
    }
  }
  // Light grey glyphs on the black border, the middle dots among them.
  EXPECT_GT(ink, CHARACTERS * 8 * place.scale * place.scale);
  // No line: the border whole again.
  window->show_status("");
  expect_window_shows(window->read_back(), console.screen(), picture);
}

TEST_F(WindowTest, AHeldPictureTakesRToRunAgainAndLeavesAtAnyOtherKeyOrAClose) {
  struct Case {
    const char* what;
    SDL_Event event;
    HoldChoice choice;
  };
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  const Case cases[] = {
      {"r", text("r"), HoldChoice::Again},     {"R", text("R"), HoldChoice::Again},
      {"q", text("q"), HoldChoice::Leave},     {"Esc", key_down(SDLK_ESCAPE), HoldChoice::Leave},
      {"the close", close, HoldChoice::Leave},
  };
  for (const Case& c : cases) {
    std::unique_ptr<WindowFrontend> window = open({640, 480});
    ASSERT_NE(window, nullptr);
    Console console(*window);
    console.show();
    // Typed as the run ended, say by a key held down: let go by.
    SDL_Event early = text("r");
    ASSERT_EQ(SDL_PushEvent(&early), 1);
    std::thread later([&c] {
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      SDL_Event event = c.event;
      SDL_PushEvent(&event);
    });
    const HoldChoice choice = window->hold("Stopped by a key after batch 3 (32 steps)");
    later.join();
    EXPECT_EQ(choice, c.choice) << c.what;
  }
  // A window closed while the program ran is not held at all.
  std::unique_ptr<WindowFrontend> window = open({640, 480});
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  KeyQueue queue;
  EXPECT_EQ(window->wait_for_input(queue, Clock::time_point::max()).event,
            InputEvent::DisplayClosed);
  EXPECT_EQ(window->hold("Stopped by a key after batch 3 (32 steps)"), HoldChoice::Leave);
}

TEST_F(WindowTest, WaitingForAKeyEndsAtTheDeadline) {
  std::unique_ptr<WindowFrontend> window = open({640, 400});
  ASSERT_NE(window, nullptr);
  KeyQueue queue;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(30);
  EXPECT_EQ(window->wait_for_input(queue, deadline).event, InputEvent::TimedOut);
  EXPECT_GE(Clock::now(), deadline);
  EXPECT_TRUE(queue.empty());
}

TEST_F(WindowTest, OpensWithoutASoundDeviceAndRingsInSilence) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::unique_ptr<WindowFrontend> window = open({640, 400});
  ASSERT_NE(window, nullptr);
  window->sound_bell();
  window->sound_bell();
  EXPECT_EQ(window->read_back().width, 640);
}

TEST_F(WindowTest, NoWindowWithoutADisplayOrWhereSdlCannotOpenOne) {
  struct Case {
    const char* display;  // null: not set
    const char* driver;   // SDL_VIDEODRIVER; null: not set
    const char* said;     // in the reason, besides its start
  };
  const Case cases[] = {
      {nullptr, "", ""},
      {nullptr, "no-such-driver", ""},
      // A display that does not answer, as one left over from another session: SDL would fall
      // back to drawing in memory, where nobody sees the window or types a key.
      {":9999", nullptr, "offscreen"},
  };
  for (const Case& c : cases) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (c.display != nullptr) setenv("DISPLAY", c.display, 1);
    if (c.driver != nullptr) {
      setenv("SDL_VIDEODRIVER", c.driver, 1);
    } else {
      unsetenv("SDL_VIDEODRIVER");
    }
    std::string why;
    EXPECT_EQ(start_window(why), nullptr) << (c.driver != nullptr ? c.driver : "(unset)");
    EXPECT_EQ(why.rfind("tervanok: cannot open a window: ", 0), 0u) << why;
    EXPECT_NE(why.find(c.said), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  }
  unsetenv("DISPLAY");
}

}  // namespace
}  // namespace tervanok
