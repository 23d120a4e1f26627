// The console services that the program calls: text, keyboard, bell, graphics and its ends.
#include "console/console.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace tervanok {

namespace {

// Where the console's own argument checks raise "Illegal function call".
constexpr CodeLocation AT_SCREEN_MODE{0x0F2C, 0x0114};
constexpr CodeLocation AT_TEXT_WIDTH{0x0F2C, 0x0162};
constexpr CodeLocation AT_TEXT_COLOURS{0x0F2C, 0x01A8};
constexpr CodeLocation AT_VIEWPORT{0x0F2C, 0x01E6};
constexpr CodeLocation AT_PALETTE{0x0F2C, 0x0231};
constexpr CodeLocation AT_WINDOW{0x0F2C, 0x0277};
constexpr CodeLocation AT_LINE{0x0F2C, 0x02C5};
constexpr CodeLocation AT_POINT{0x0F2C, 0x0302};

constexpr auto SHOW_INTERVAL = std::chrono::milliseconds(16);
constexpr auto MAX_CATCH_UP = std::chrono::milliseconds(50);
// How often held batches look whether they may go on.
constexpr auto HELD_LOOK_INTERVAL = std::chrono::milliseconds(50);

bool is_attribute(int attribute) { return attribute >= 0 && attribute <= 3; }
bool is_colour(int colour) { return colour >= 0 && colour <= 15; }

}  // namespace

Console::Console(Frontend& frontend, ConsoleOptions options)
    : frontend_(frontend), options_(options), input_interval_(frontend.input_interval()) {}

void Console::set_screen_mode(int mode) {
  if (mode == 0) {
    screen_.set_mode(ScreenMode::Text);
  } else if (mode == 1 && frontend_.can_show_graphics()) {
    screen_.set_mode(ScreenMode::Graphics);
  } else {
    fatal_error(FatalError::IllegalFunctionCall, AT_SCREEN_MODE);
  }
}

void Console::set_text_width(int columns) {
  if (columns != 40 && columns != 80) fatal_error(FatalError::IllegalFunctionCall, AT_TEXT_WIDTH);
  screen_.set_text_width(columns);
}

void Console::set_text_colours(int fg, int bg) {
  if (!is_colour(fg) || !is_colour(bg)) {
    fatal_error(FatalError::IllegalFunctionCall, AT_TEXT_COLOURS);
  }
  screen_.set_text_colours(fg, bg);
}

void Console::clear_screen() { screen_.clear(); }

void Console::print_text(std::string_view text, PrintEnd end) { screen_.print_text(text, end); }

void Console::set_text_viewport(int top, int bottom) {
  if (top < 1 || bottom > Screen::ROWS - 1 || top > bottom) {
    fatal_error(FatalError::IllegalFunctionCall, AT_VIEWPORT);
  }
  screen_.set_text_viewport(top, bottom);
}

void Console::set_palette(int attribute, int colour) {
  require_graphics(AT_PALETTE);
  if (!is_attribute(attribute) || !is_colour(colour)) {
    fatal_error(FatalError::IllegalFunctionCall, AT_PALETTE);
  }
  screen_.set_palette(attribute, colour);
}

void Console::set_world_window(double x1, double y1, double x2, double y2) {
  require_graphics(AT_WINDOW);
  if (x1 == x2 || y1 == y2) fatal_error(FatalError::IllegalFunctionCall, AT_WINDOW);
  screen_.set_world_window(x1, y1, x2, y2);
}

void Console::draw_line(Point from, Point to, int attribute) {
  require_graphics(AT_LINE);
  if (!is_attribute(attribute)) fatal_error(FatalError::IllegalFunctionCall, AT_LINE);
  screen_.draw_line(from, to, attribute);
}

void Console::draw_line_to(Point to, int attribute) {
  require_graphics(AT_LINE);
  if (!is_attribute(attribute)) fatal_error(FatalError::IllegalFunctionCall, AT_LINE);
  screen_.draw_line_to(to, attribute);
}

void Console::draw_line_to(Point to) {
  require_graphics(AT_LINE);
  screen_.draw_line_to(to);
}

void Console::set_point(Point at, int attribute) {
  require_graphics(AT_POINT);
  if (!is_attribute(attribute)) fatal_error(FatalError::IllegalFunctionCall, AT_POINT);
  screen_.set_point(at, attribute);
}

void Console::require_graphics(CodeLocation where) {
  if (screen_.mode() != ScreenMode::Graphics) fatal_error(FatalError::IllegalFunctionCall, where);
}

void Console::type_ahead(const KeyRecord& keys) {
  // Most keys typed ahead are taken: room for their record at once spares copying it as it grows,
  // and room not used costs no memory.
  taken_.reserve(taken_.size() + keys.size());
  unplaced_.emplace(keys);
  keys_.type(*unplaced_);
  held_.hold(keys);
}

std::uint64_t Console::quiet_polls() const {
  if (options_.pace != 0 || input_interval_ == Clock::duration::zero() || !keys_.empty()) {
    return 0;
  }
  const std::uint64_t to_clock_read =
      (POLLS_PER_CLOCK_READ - (polls_ + 1) % POLLS_PER_CLOCK_READ) % POLLS_PER_CLOCK_READ;
  return std::min(to_clock_read, held_.polls_until_due(polls_));
}

int Console::poll_before_steps(int most) {
  // Nearly every poll of an unpaced batch has nothing to do; taken together, they cost one
  // question here rather than a call a step.
  const std::uint64_t quiet = std::min(quiet_polls(), static_cast<std::uint64_t>(most));
  if (quiet > 0) {
    polls_ += quiet;
    return static_cast<int>(quiet);
  }
  return poll_key().empty() ? 1 : 0;
}

Key Console::poll_key() {
  // The one throttle of the batches' input and drawing: a look at the clock now and then, and
  // the front end asked only as often as it says is worth it.
  const bool paced = options_.pace != 0;
  if (paced) {
    take_now_and_then(Clock::now());
  } else if ((polls_ + 1) % POLLS_PER_CLOCK_READ == 0) {
    const Clock::time_point now = Clock::now();
    take_now_and_then(now);
    if (screen_.revision() != shown_revision_ && now - last_show_ >= SHOW_INTERVAL) show();
    ask_frontend_for_pace();
  } else if (input_interval_ == Clock::duration::zero()) {
    end_if_over(frontend_.take_keys(keys_));
  }
  held_.release(polls_, keys_);
  if (paced) pace_poll();
  const Key key = keys_.pop();
  if (!key.empty()) taken_.emplace_back(key, polls_);
  ++polls_;
  return key;
}

void Console::set_pace(int pace) {
  options_.pace = pace;
  next_step_ = Clock::time_point{};
}

void Console::ask_frontend_for_pace() {
  int asked = frontend_.asked_pace();
  if (asked == PACE_RESUMED)
    asked = options_.pace == PACE_HELD ? pace_before_held_ : PACE_UNCHANGED;
  if (asked == PACE_UNCHANGED || asked == options_.pace) return;
  if (asked == PACE_HELD) pace_before_held_ = options_.pace;
  set_pace(asked);
}

void Console::take_now_and_then(Clock::time_point now) {
  if (now < last_take_ + input_interval_) return;
  last_take_ = now;
  end_if_over(frontend_.take_keys(keys_));
}

void Console::pace_poll() {
  show_now_and_then();
  ask_frontend_for_pace();
  // Held: the program waits at this poll, and keys typed meanwhile wait for it in the queue.
  while (options_.pace == PACE_HELD) {
    KeyQueue typed_meanwhile;
    const Clock::time_point look_again = Clock::now() + HELD_LOOK_INTERVAL;
    const InputReport report = frontend_.wait_for_input(typed_meanwhile, look_again);
    end_if_over(report);
    if (report.event == InputEvent::InputEnded) std::this_thread::sleep_until(look_again);
    while (!typed_meanwhile.empty()) keys_.push(typed_meanwhile.pop());
    show_now_and_then();
    ask_frontend_for_pace();
  }
  if (options_.pace == 0) return;
  Clock::time_point now = Clock::now();
  if (next_step_ == Clock::time_point{}) next_step_ = now;  // the first paced step
  while (keys_.empty() && now < next_step_) {
    // A key ends the wait at once, so a paced run stops as promptly as an unpaced one.
    const InputReport report = frontend_.wait_for_input(keys_, next_step_);
    end_if_over(report);
    if (report.event == InputEvent::InputEnded) std::this_thread::sleep_until(next_step_);
    now = Clock::now();
  }
  // A step made late by a timer's coarseness is made up by the next ones, so the pace holds on
  // average; after a long stall (a busy machine) the pace starts afresh rather than rushing.
  next_step_ = std::max(next_step_, now - MAX_CATCH_UP) +
               std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / options_.pace;
}

void Console::show_now_and_then() {
  if (screen_.revision() == shown_revision_ || Clock::now() - last_show_ < SHOW_INTERVAL) return;
  show();
}

void Console::end_if_over(InputReport report) {
  switch (report.event) {
    case InputEvent::DisplayClosed:
      throw ProgramEnd{EndReason::DisplayClosed};
    case InputEvent::DisplayLost:
      throw ProgramEnd{EndReason::DisplayLost};
    case InputEvent::Signalled:
      throw ProgramEnd{EndReason::Signalled, report.signal};
    case InputEvent::Arrived:
    case InputEvent::TimedOut:
    case InputEvent::InputEnded:
      return;  // for the caller: only a wait for a key ends the run when input has ended
  }
}

Key Console::wait_key() {
  if (on_wait_) on_wait_();
  for (;;) {
    end_if_over(frontend_.take_keys(keys_));
    if (!keys_.empty()) {
      const Key key = keys_.pop();
      taken_.emplace_back(key);
      return key;
    }
    show();
    const InputReport report = frontend_.wait_for_input(keys_, Clock::time_point::max());
    end_if_over(report);
    if (report.event == InputEvent::InputEnded && keys_.empty()) {
      throw ProgramEnd{EndReason::InputEnded};
    }
  }
}

void Console::beep() {
  ++bells_;
  frontend_.sound_bell();
}

void Console::show() {
  frontend_.show(screen_);
  shown_revision_ = screen_.revision();
  last_show_ = Clock::now();
}

void Console::end_program() {
  show();
  throw ProgramEnd{EndReason::Stopped};
}

void Console::fatal_error(FatalError error, CodeLocation where) {
  const bool overflow = error == FatalError::Overflow;
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(where.segment),
                static_cast<unsigned>(where.offset));

  screen_.print_text("", PrintEnd::Newline);
  for (const std::string_view part : {overflow ? "Overflow" : "Illegal function call", " in ",
                                      "module ", "TERVANOK", " at address "}) {
    screen_.print_text(part, PrintEnd::Stay);
  }
  screen_.print_text(address, PrintEnd::Stay);
  screen_.print_text("", PrintEnd::Newline);
  screen_.print_text("", PrintEnd::Newline);
  screen_.print_text("Hit any key to return to system", PrintEnd::Stay);
  show();

  // Keys typed before the report could be read (a key held down from the plot) must not
  // dismiss it: they are thrown away after the pause.
  const Clock::time_point pause_end = Clock::now() + options_.fatal_pause;
  while (Clock::now() < pause_end) {
    keys_.clear();  // else a front end would find them waiting and not sleep at all
    const InputReport report = frontend_.wait_for_input(keys_, pause_end);
    end_if_over(report);
    if (report.event == InputEvent::InputEnded) break;
  }
  end_if_over(frontend_.take_keys(keys_));
  keys_.clear();
  // When no key can come any more, the report is over all the same.
  while (keys_.empty()) {
    show();
    const InputReport report = frontend_.wait_for_input(keys_, Clock::time_point::max());
    end_if_over(report);
    if (report.event == InputEvent::InputEnded) break;
  }
  screen_.print_text("", PrintEnd::Newline);
  show();
  throw ProgramEnd{overflow ? EndReason::Overflow : EndReason::IllegalFunctionCall};
}

}  // namespace tervanok
