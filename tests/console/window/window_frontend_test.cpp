// The window front end in SDL's offscreen window: what it shows, the keys it takes, how it ends.
#include "console/window/window_frontend.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/exit_status.hpp"
#include "console/console.hpp"
#include "console/window/window_layout.hpp"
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

// The window must hold the emulated screen's picture, resampled to the layout's picture, and
// the border colour everywhere else; but for the band below, where the plot has its buttons.
void expect_window_shows(const Image& window, const Screen& screen, const WindowLayout& layout) {
  const Rect& where = layout.picture;
  const Image picture = resample_picture(render_screen(screen), where.width, where.height);
  const std::uint32_t border = CONSOLE_RGB[static_cast<std::size_t>(screen.border())];
  const int rows = screen.mode() == ScreenMode::Graphics ? layout.band.y : window.height;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const std::uint32_t expected =
          where.contains(x, y) ? picture.at(x - where.x, y - where.y) : border;
      ASSERT_EQ(window.at(x, y), expected) << "at " << x << "," << y;
    }
  }
}

TEST_F(WindowTest, ShowsTheTitleAndThePlotInOne4To3PlaceWithTheBorderAround) {
  for (const WindowSize size : {WindowSize{960, 720}, WindowSize{1100, 860}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::unique_ptr<WindowFrontend> window = open(size);
    ASSERT_NE(window, nullptr);
    Console console(*window);
    const WindowLayout layout = lay_out_window(size.width, size.height);
    const Rect& p = layout.picture;
    EXPECT_EQ(p.width * 3, p.height * 4);

    show_title_screen(console);
    console.show();
    Image shown = window->read_back();
    ASSERT_EQ(shown.width, size.width);
    ASSERT_EQ(shown.height, size.height);
    expect_window_shows(shown, console.screen(), layout);
    // Row 1 is blank: blue paper from the picture's first pixel on.
    EXPECT_EQ(shown.at(p.x, p.y), 0x0000AAu);

    RunState state;
    draw_plot_frame(console, state);
    console.show();
    shown = window->read_back();
    expect_window_shows(shown, console.screen(), layout);
    // The left wall's first column, a grid line, the black field between.
    EXPECT_EQ(shown.at(p.x, p.y + p.height / 2), 0x55FF55u);
    EXPECT_EQ(shown.at(window_x_of(layout, 320, 32), window_y_of(layout, 200, 100)), 0x0000AAu);
    EXPECT_EQ(shown.at(window_x_of(layout, 320, 40), window_y_of(layout, 200, 100)), 0x000000u);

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
  expect_window_shows(shown, console.screen(), lay_out_window(1100, 860));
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
    ASSERT_EQ(queue.pushed(), c.keys.size()) << c.what;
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

// The rows of the window where `area` holds anything but the border colour: the first one, and
// the last of the run of rows that follows it without a gap. {-1, -1} for none.
std::pair<int, int> first_ink_run(const Image& shown, const Rect& area, std::uint32_t border) {
  int first = -1;
  int last = -1;
  for (int y = area.y; y < area.y + area.height && y < shown.height; ++y) {
    bool ink = false;
    for (int x = area.x; x < area.x + area.width && !ink; ++x) ink = shown.at(x, y) != border;
    if (ink && first < 0) first = y;
    if (ink) last = y;
    if (!ink && first >= 0) break;
  }
  return {first, last};
}

bool any_ink(const Image& shown, const Rect& area, std::uint32_t border) {
  return first_ink_run(shown, area, border).first >= 0;
}

TEST_F(WindowTest, TheStatusLineHasOneSizeOfTextInTheBorderBelowThePictureAndNeverOverIt) {
  const char* const dot = " \u00B7 ";
  // Each with letters that rise and letters that fall: their ink is the glyphs' whole height.
  const std::string lines[] = {
      std::string("batch 1") + dot + "8 steps" + dot + "Fo = 0.000314",
      std::string("batch 32") + dot + "118046 steps" + dot + "Fo = 11.6" + dot +
          "K = 1, not the original 0.4",
      std::string("Stopped by a key after batch 12 (595 steps)") + dot + "R: again" + dot +
          "G: go on" + dot + "other keys: leave",
  };
  for (const WindowSize size : {WindowSize{960, 720}, WindowSize{1280, 1024}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    std::unique_ptr<WindowFrontend> window = open(size);
    ASSERT_NE(window, nullptr);
    Console console(*window);
    RunState state;
    draw_plot_frame(console, state);
    console.show();
    const WindowLayout layout = lay_out_window(size.width, size.height);
    const Rect status = lay_out_band(layout, true).status;
    int height = 0;
    for (const std::string& line : lines) {
      SCOPED_TRACE(line);
      window->show_status(line);
      const Image shown = window->read_back();
      const auto [top, bottom] = first_ink_run(shown, status, 0x000000);
      ASSERT_GE(top, 0) << "no status line";
      if (height == 0) height = bottom - top + 1;
      EXPECT_EQ(bottom - top + 1, height) << "the same size whatever the line's length";
      EXPECT_GE((bottom - top + 1) * 1000, 25 * size.height) << "readable from the back";
      // Nothing over the picture, and nothing above it or beside it but the border.
      ASSERT_NO_FATAL_FAILURE(expect_window_shows(shown, console.screen(), layout));
    }
    // No line: no ink in its place.
    window->show_status("");
    EXPECT_FALSE(any_ink(window->read_back(), status, 0x000000));
  }
}

TEST_F(WindowTest, TheScalesAndTheFacesStandAroundThePlotAndLeaveItsPixelsAlone) {
  std::unique_ptr<WindowFrontend> window = open({960, 720});
  ASSERT_NE(window, nullptr);
  Console console(*window);
  const WindowLayout l = lay_out_window(960, 720);
  AroundPicture around;
  around.temperatures = {{0, "900"}, {111, "400"}, {199, "0"}};
  around.nodes = {{0, "0"}, {158, "50"}, {319, "101"}};
  around.left_face = "fixed at 900\u00B0";
  around.right_face = "insulated";
  const int ch = l.text.cell_height();
  const int cw = l.text.cell_width();
  const Rect faces_left{0, l.faces.y, 480, l.faces.height};
  const Rect faces_right{480, l.faces.y, 480, l.faces.height};
  const auto left_scale_at = [&](int row) {
    const int y = window_y_of(l, 200, row);
    return Rect{0, std::max(0, y - ch), l.picture.x, 2 * ch};
  };
  const auto node_scale_at = [&](int column) {
    const int x = window_x_of(l, 320, column);
    return Rect{std::max(0, x - 2 * cw), l.nodes.y, 4 * cw, l.nodes.height};
  };

  // The title screen has no scales, whatever the app has said.
  window->show_around(around);
  show_title_screen(console);
  console.show();
  Image shown = window->read_back();
  expect_window_shows(shown, console.screen(), l);

  RunState state;
  draw_plot_frame(console, state);
  console.show();
  shown = window->read_back();
  const Image picture =
      resample_picture(render_screen(console.screen()), l.picture.width, l.picture.height);
  for (int y = l.picture.y; y < l.picture.y + l.picture.height; ++y) {
    for (int x = l.picture.x; x < l.picture.x + l.picture.width; ++x) {
      ASSERT_EQ(shown.at(x, y), picture.at(x - l.picture.x, y - l.picture.y)) << x << "," << y;
    }
  }
  for (const ScaleMark& mark : around.temperatures) {
    EXPECT_TRUE(any_ink(shown, left_scale_at(mark.pixel), 0)) << mark.label;
  }
  for (const ScaleMark& mark : around.nodes) {
    EXPECT_TRUE(any_ink(shown, node_scale_at(mark.pixel), 0)) << mark.label;
  }
  // No label where the plot has no line: between the grid rows of 900 and 400 degrees, and
  // between nodes 0 and 50.
  EXPECT_FALSE(any_ink(shown, Rect{0, window_y_of(l, 200, 50) - ch / 2, l.picture.x, ch / 2}, 0));
  EXPECT_FALSE(any_ink(shown, Rect{window_x_of(l, 320, 60), l.nodes.y, 3 * cw, ch}, 0));
  EXPECT_TRUE(any_ink(shown, faces_left, 0));
  EXPECT_TRUE(any_ink(shown, faces_right, 0));

  // Only the faces known: the faces alone; nothing known: nothing.
  AroundPicture faces_only;
  faces_only.left_face = "insulated";
  window->show_around(faces_only);
  shown = window->read_back();
  EXPECT_TRUE(any_ink(shown, faces_left, 0));
  EXPECT_FALSE(any_ink(shown, faces_right, 0));
  EXPECT_FALSE(any_ink(shown, left_scale_at(0), 0));
  window->show_around({});
  expect_window_shows(window->read_back(), console.screen(), l);
}

SDL_Event mouse_down(int x, int y, int clicks) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_LEFT;
  event.button.state = SDL_PRESSED;
  event.button.clicks = static_cast<Uint8>(clicks);
  event.button.x = x;
  event.button.y = y;
  return event;
}

TEST_F(WindowTest, TheButtonsSetThePaceByTheMouseAndGiveTheProgramNoKey) {
  std::unique_ptr<WindowFrontend> window = open({960, 720});
  ASSERT_NE(window, nullptr);
  // The buttons come with the plot.
  Console console(*window);
  RunState state;
  draw_plot_frame(console, state);
  console.show();
  const BandParts band = lay_out_band(lay_out_window(960, 720), true);
  const auto centre = [&band](PaceControl button) {
    const Rect& r = band.buttons[static_cast<std::size_t>(button)];
    return std::pair<int, int>{r.x + r.width / 2, r.y + r.height / 2};
  };
  struct Case {
    PaceControl button;
    int pace;
  };
  const Case cases[] = {
      {PaceControl::Pause, PACE_HELD},
      {PaceControl::Pause, PACE_RESUMED},  // at the pace the run had
      {PaceControl::TenTimes, 10 * PC_STEPS_PER_SECOND},
      {PaceControl::Pause, PACE_HELD},
      {PaceControl::Pause, 10 * PC_STEPS_PER_SECOND},  // at the pace last chosen
      {PaceControl::Fastest, PACE_AS_FAST_AS_IT_GOES},
      {PaceControl::OldPc, PC_STEPS_PER_SECOND},
  };
  for (const Case& c : cases) {
    const auto [x, y] = centre(c.button);
    SDL_Event event = mouse_down(x, y, 1);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    KeyQueue keys;
    EXPECT_EQ(window->take_keys(keys).event, InputEvent::Arrived);
    EXPECT_TRUE(keys.empty()) << "a button is no key";
    EXPECT_EQ(window->asked_pace(), c.pace) << static_cast<int>(c.button);
    EXPECT_EQ(window->asked_pace(), PACE_UNCHANGED) << "asked once";
  }
  // A click beside the buttons asks nothing.
  SDL_Event beside = mouse_down(band.status.x + 2, band.status.y + 2, 1);
  ASSERT_EQ(SDL_PushEvent(&beside), 1);
  KeyQueue keys;
  window->take_keys(keys);
  EXPECT_EQ(window->asked_pace(), PACE_UNCHANGED);
  EXPECT_TRUE(keys.empty());
}

TEST_F(WindowTest, AHeldPictureTakesRToRunAgainGToGoOnAndLeavesAtAnyOtherKeyOrAClose) {
  struct Case {
    const char* what;
    SDL_Event event;
    HoldChoice choice;
  };
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  const Case cases[] = {
      {"r", text("r"), HoldChoice::Again},
      {"R", text("R"), HoldChoice::Again},
      {"g", text("g"), HoldChoice::GoOn},
      {"q", text("q"), HoldChoice::Leave},
      {"Esc", key_down(SDLK_ESCAPE), HoldChoice::Leave},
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
