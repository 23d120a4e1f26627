// The browser's front end: the screen on the page's canvas, keys from its keyboard events.
#include "console/browser/browser_frontend.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "console/browser/browser_keys.hpp"
#include "console/held_picture.hpp"
#include "console/screen_image.hpp"

namespace tervanok {

namespace {

// The page's side of these calls is the object that page.js hands to the module as `page`.
// The pixels are handed over as they lie in the program's memory; the page copies them out at once.
EM_JS(void, page_show, (const std::uint8_t* rgba, int width, int height, int border_rgb), {
  Module["page"].show(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height,
                      border_rgb);
});

// The oldest key the page has queued: a character as its code, an extended key as 256 plus its
// scan code; -1 when none is waiting.
EM_JS(int, page_take_key, (), { return Module["page"].takeKey(); });

// Whether the page has gone away, so that no key will ever come.
EM_JS(int, page_input_closed, (), { return Module["page"].inputClosed() ? 1 : 0; });

EM_JS(void, page_bell, (), { Module["page"].bell(); });

// The line under the canvas: where the run is, or how it ended while its picture is held.
EM_JS(void, page_status, (const char* line, int held),
      { Module["page"].status(UTF8ToString(line), held != 0); });

// What to draw around the picture, a line for each thing: "T pixel label" for a temperature at a
// pixel row, "N pixel label" for a node at a pixel column, "t unit" and "n unit" for what the
// numbers are, "L words" and "R words" for what each face is. Nothing while the screen is text.
EM_JS(void, page_around, (const char* lines), { Module["page"].around(UTF8ToString(lines)); });

// R or G at the held picture: the same keys run again, or all but the stop key.
EM_JS(void, page_runs_again, (int go_on), { Module["page"].runsAgain(go_on != 0); });

// The pace the page's speed control and pause button ask for since the last call: steps a
// second, 0 for as fast as they go, -1 for held, -2 for no change.
EM_JS(int, page_asked_pace, (), { return Module["page"].askedPace(); });

// 0xRRGGBB as the canvas's bytes: red, green, blue, and opaque.
void put_rgba(std::uint8_t* at, std::uint32_t rgb) {
  at[0] = static_cast<std::uint8_t>(rgb >> 16);
  at[1] = static_cast<std::uint8_t>(rgb >> 8);
  at[2] = static_cast<std::uint8_t>(rgb);
  at[3] = 0xFF;
}

// A turn of the browser's event loop: the keys that came meanwhile reach the page, and the picture
// is painted if a frame is due. The page hands it back by a message to itself, at once, where even
// a timer of zero would keep the program waiting 4 ms once timers nest.
EM_ASYNC_JS(void, page_turn, (), { await Module["page"].turn(); });

// How long a wait sleeps between looks at the page's queue: short enough that a key shows at
// once, long enough that a waiting page costs nothing.
constexpr int WAIT_SLICE_MS = 10;

// How long the program may keep the browser from its keys and its paint when it does not wait:
// about a frame. Keys typed ahead are taken meanwhile without a turn each.
constexpr auto TURN_INTERVAL = std::chrono::milliseconds(16);

}  // namespace

void BrowserFrontend::show(const Screen& screen) {
  if (screen.revision() == shown_revision_) return;
  shown_revision_ = screen.revision();
  int width = Screen::WIDTH;
  int height = Screen::HEIGHT;
  if (screen.mode() == ScreenMode::Graphics) {
    // The plot, shown many times a run: each pixel straight from its attribute's colour, with no
    // picture of RGB values in between.
    std::array<std::uint8_t, 4 * 4> colours{};
    for (std::size_t attribute = 0; attribute < 4; ++attribute) {
      put_rgba(&colours[attribute * 4],
               CONSOLE_RGB[static_cast<std::size_t>(screen.palette(static_cast<int>(attribute)))]);
    }
    std::uint8_t* const rgba = canvas_bytes(static_cast<std::size_t>(width * height) * 4);
    std::uint8_t* at = rgba;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x, at += 4) {
        std::memcpy(at, &colours[static_cast<std::size_t>(screen.pixel(x, y) & 3) * 4], 4);
      }
    }
  } else {
    const Image image = render_screen(screen);
    width = image.width;
    height = image.height;
    std::uint8_t* at = canvas_bytes(image.rgb.size() * 4);
    for (const std::uint32_t rgb : image.rgb) {
      put_rgba(at, rgb);
      at += 4;
    }
  }
  page_show(rgba_.get(), width, height,
            static_cast<int>(CONSOLE_RGB[static_cast<std::size_t>(screen.border())]));
}

std::uint8_t* BrowserFrontend::canvas_bytes(std::size_t size) {
  // Every byte is written before the page sees it, so a larger buffer is not cleared first.
  if (size > rgba_size_) {
    rgba_.reset(new std::uint8_t[size]);
    rgba_size_ = size;
  }
  return rgba_.get();
}

void BrowserFrontend::move_page_keys(KeyQueue& keys) {
  for (int code = page_take_key(); code >= 0; code = page_take_key()) {
    keys.push(code >= 256 ? Key::extended(static_cast<unsigned char>(code - 256))
                          : Key::character(static_cast<unsigned char>(code)));
  }
}

void BrowserFrontend::hand_over_status() {
  if (!status_due_) return;
  status_due_ = false;
  page_status(status_.c_str(), 0);
}

InputReport BrowserFrontend::take_keys(KeyQueue& keys) {
  // The page's keys and paint come only while the browser runs: a turn for it first, unless it
  // has had one a moment ago.
  if (Clock::now() - last_turn_ >= TURN_INTERVAL) {
    hand_over_status();
    page_turn();
    last_turn_ = Clock::now();
    page_has_run_ = true;
  }
  move_page_keys(keys);
  return {};
}

InputReport BrowserFrontend::wait_for_input(KeyQueue& keys, Clock::time_point deadline) {
  for (;;) {
    move_page_keys(keys);
    if (!keys.empty()) return {InputEvent::Arrived};
    if (page_input_closed()) return {InputEvent::InputEnded};
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return {InputEvent::TimedOut};
    int slice_ms = WAIT_SLICE_MS;
    if (deadline != Clock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      slice_ms = static_cast<int>(std::min<decltype(left)>(left, WAIT_SLICE_MS));
    }
    hand_over_status();
    emscripten_sleep(static_cast<unsigned>(slice_ms));
    last_turn_ = Clock::now();
    page_has_run_ = true;
  }
}

void BrowserFrontend::sound_bell() { page_bell(); }

void BrowserFrontend::show_status(std::string_view line) {
  // The page sees only the last line before the browser runs again: a sweep typed ahead changes
  // it at every key.
  if (line == status_) return;
  status_ = line;
  status_due_ = true;
}

void BrowserFrontend::restore() { hand_over_status(); }

void BrowserFrontend::show_around(const AroundPicture& around) {
  std::string lines;
  for (const ScaleMark& mark : around.temperatures) {
    lines += "T " + std::to_string(mark.pixel) + " " + mark.label + "\n";
  }
  for (const ScaleMark& mark : around.nodes) {
    lines += "N " + std::to_string(mark.pixel) + " " + mark.label + "\n";
  }
  if (!around.temperature_unit.empty()) lines += "t " + around.temperature_unit + "\n";
  if (!around.node_unit.empty()) lines += "n " + around.node_unit + "\n";
  if (!around.left_face.empty()) lines += "L " + around.left_face + "\n";
  if (!around.right_face.empty()) lines += "R " + around.right_face + "\n";
  if (lines == around_) return;
  around_ = lines;
  page_around(lines.c_str());
}

HoldChoice BrowserFrontend::hold(std::string_view line) {
  status_ = line;
  status_due_ = false;
  page_status(status_.c_str(), 1);
  const HoldChoice choice = wait_for_hold_choice(*this);
  if (choice == HoldChoice::Leave) return choice;
  // The next run's screen is a new one, whatever its revision: it is shown whole.
  shown_revision_ = ~std::uint64_t{0};
  page_runs_again(choice == HoldChoice::GoOn ? 1 : 0);
  return choice;
}

int BrowserFrontend::asked_pace() {
  // The speed control and the pause button are heard only while the browser runs, in a turn or a
  // sleep, so the page is asked once after each: the batches ask far more often than that.
  if (!page_has_run_) return PACE_UNCHANGED;
  page_has_run_ = false;
  return page_asked_pace();
}

}  // namespace tervanok

// The page hands every keydown event to the program's own key table, the one that the window and
// the terminal read by too; the page queues what comes back as it is (see browser_key_number).
extern "C" EMSCRIPTEN_KEEPALIVE int tervanok_page_key(const char* key, const char* code,
                                                      int flags) {
  return tervanok::browser_key_number(
      tervanok::key_for_browser_event(tervanok::browser_key_event(key, code, flags)));
}
