// The console services that the program calls: text, keyboard, bell, graphics and its ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "console/frontend.hpp"
#include "console/key_record.hpp"
#include "console/keyboard.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"

namespace tervanok {

enum class FatalError { Overflow, IllegalFunctionCall };

// Where a fatal error was raised, printed as "SSSS:OOOO" in its report.
struct CodeLocation {
  std::uint16_t segment;
  std::uint16_t offset;
};

struct ConsoleOptions {
  // At most this many polls, and so conduction steps, a second; 0 for as fast as possible.
  int pace = 0;
  // How long a fatal report shows before it takes its key, so that a key still held down from
  // the plot does not dismiss it unread.
  std::chrono::milliseconds fatal_pause{0};
};

// One console: the emulated screen, the keyboard queue and the front end that shows them. Every
// operation first changes the screen exactly as it is defined to; the front end only shows it.
class Console {
 public:
  explicit Console(Frontend& frontend, ConsoleOptions options = {});

  const Screen& screen() const { return screen_; }

  // Text. Arguments outside what the display has end the run with "Illegal function call".
  void set_screen_mode(int mode);
  void set_text_width(int columns);
  void set_text_colours(int fg, int bg);
  void clear_screen();
  void print_text(std::string_view text, PrintEnd end);
  void set_text_viewport(int top, int bottom);

  // Graphics; only in mode 1.
  void set_palette(int attribute, int colour);
  void set_world_window(double x1, double y1, double x2, double y2);
  void draw_line(Point from, Point to, int attribute);
  void draw_line_to(Point to, int attribute);
  void draw_line_to(Point to);
  void set_point(Point at, int attribute);

  // Keyboard and bell.
  // Never waits: the oldest key waiting, or the empty key. Ends the run as wait_key does when the
  // front end reports the display closed or gone or a signal.
  Key poll_key();
  // The polls of the coming steps of a batch, one before each of at most `most` steps (most >= 1):
  // at once every coming poll that is certain to give the empty key and do nothing else (no look
  // at the clock or the front end due, no pace, no key waiting or due), or else one poll as
  // poll_key makes it. Returns how many steps may follow: none when that poll took a key.
  int poll_before_steps(int most);
  // Waits, asleep, for the next key. Ends the run when no key can ever come, or when the front
  // end reports that the display has closed or gone or that a signal asks the program to end.
  Key wait_key();
  // A key typed ahead, as if from the keyboard.
  void press_key(Key key) { keys_.push(key); }
  // Keys typed ahead, in order; a key with a place waits until that many polls have been made,
  // so that a record typed again gives each key at the place that took it. Once a console; the
  // console reads the record as the run takes its keys, so it must outlive the run.
  void type_ahead(const KeyRecord& keys);
  void type_ahead(KeyRecord&&) = delete;
  // Keys typed now, ahead of every key already waiting.
  void type_first(const std::vector<Key>& keys) { keys_.push_first(keys); }
  // Every key that poll_key and wait_key have given the program, in order, with its place.
  const KeyRecord& keys_taken() const { return taken_; }
  // The same, handed over once the run is over, so that a record of millions of keys is not
  // copied; the console records none after it.
  KeyRecord hand_over_keys_taken() { return std::move(taken_); }
  // Called whenever the program is about to wait for a key; it must not touch the console.
  void on_wait(std::function<void()> listener) { on_wait_ = std::move(listener); }
  // Steps a second from now on (0 for as fast as they go, PACE_HELD to hold the batches).
  void set_pace(int pace);
  void beep();
  // The batches read the clock only every so many polls: a poll must cost next to nothing, and
  // so must the look at the clock, the front end and the screen that takes its place. On a page
  // that look is a call out to the browser, and the steps between two looks run in one go.
  static constexpr std::uint64_t POLLS_PER_CLOCK_READ = 512;

  int bells() const { return bells_; }

  // Ends the run without a word.
  [[noreturn]] void end_program();
  // Writes the fatal report over the screen, waits for its key and ends the run.
  [[noreturn]] void fatal_error(FatalError error, CodeLocation where);

  // Shows the screen now; the ends call it so the last picture is what the user saw.
  void show();

 private:
  // How many of the coming polls are certain to give the empty key and do nothing else.
  std::uint64_t quiet_polls() const;
  void require_graphics(CodeLocation where);
  void take_now_and_then(Clock::time_point now);
  void pace_poll();
  void ask_frontend_for_pace();
  void show_now_and_then();
  // Ends the run where the front end reported what ends it.
  static void end_if_over(InputReport report);

  Frontend& frontend_;
  ConsoleOptions options_;
  Clock::duration input_interval_;
  Screen screen_;
  KeyQueue keys_;
  std::optional<UnplacedKeys> unplaced_;
  HeldKeys held_;
  KeyRecord taken_;
  int bells_ = 0;
  std::uint64_t polls_ = 0;  // polls made so far
  Clock::time_point last_show_{};
  Clock::time_point last_take_ = Clock::time_point::min();  // so that the first look asks
  Clock::time_point next_step_{};
  std::uint64_t shown_revision_ = ~std::uint64_t{0};
  int pace_before_held_ = 0;  // what a front end's PACE_RESUMED goes back to
  std::function<void()> on_wait_;
};

}  // namespace tervanok
