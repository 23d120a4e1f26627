// The small interface that a front end implements to show the emulated display and take keys.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string_view>

#include "console/around_picture.hpp"
#include "console/clock.hpp"
#include "console/keyboard.hpp"
#include "console/screen.hpp"

namespace tervanok {

struct EndSignalNotes;

// What the program hands a front end as it starts it.
struct FrontendStart {
  // The graphics attributes from the one that matters most to the one that matters least, for a
  // display that must let pixels share a cell; one that shows every pixel has no use for it.
  std::array<std::uint8_t, 4> attributes_by_importance{};
  // The end signals that the program catches, for the front end to report the first (and to
  // wake on); null where no one catches them.
  EndSignalNotes* end_signals = nullptr;
};

// What a person chose at a held picture.
enum class HoldChoice {
  Again,  // run the same keys again
  GoOn,   // run the same keys again but for the stop key, so that the run goes on past it
  Leave,  // end the program
};

// A pace that a front end may ask for while the batches run: steps a second, or one of these.
inline constexpr int PACE_AS_FAST_AS_IT_GOES = 0;
inline constexpr int PACE_HELD = -1;  // the batches wait, and no key reaches the program
inline constexpr int PACE_UNCHANGED = -2;
inline constexpr int PACE_RESUMED = -3;  // the pace from before the batches were held
// The PC the program was written for took about 25 ms for a step of its 100 nodes with its maths
// co-processor (the README gives the reckoning), so a run unfolds as it did at 40 steps a second.
inline constexpr int PC_STEPS_PER_SECOND = 40;

// What a front end found when the console asked it for input. A front end only reports; the
// console decides what each of these means for the run, and the app what it means for the exit.
enum class InputEvent {
  Arrived,        // keys were put into the queue (from take_keys: whatever there was, maybe none)
  TimedOut,       // the deadline passed first
  InputEnded,     // no key will ever come again (the script ran out, the page has gone)
  DisplayClosed,  // the user closed the display (the window's close button)
  DisplayLost,    // the display went away under the program (the terminal hung up)
  Signalled,      // a signal from outside asks the program to end
};

struct InputReport {
  InputEvent event = InputEvent::Arrived;
  int signal = 0;  // for Signalled: which one

  // Whether the run cannot go on after this.
  bool ends_run() const {
    return event == InputEvent::DisplayClosed || event == InputEvent::DisplayLost ||
           event == InputEvent::Signalled;
  }
};

// A front end shows the screen and brings keys; every semantic of the console lives in Screen and
// Console, never here. The console decides when to show and when to ask for keys.
class Frontend {
 public:
  virtual ~Frontend() = default;

  // Whether this display has the graphics mode with a remappable palette.
  virtual bool can_show_graphics() const = 0;
  // Show the screen. It may look at what changed since the last call. Whatever goes wrong here
  // is reported by the next take_keys or wait_for_input.
  virtual void show(const Screen& screen) = 0;
  // Put every key that has arrived into the queue, without waiting, and say whether the run can
  // go on (Arrived) or what ends it.
  virtual InputReport take_keys(KeyQueue& keys) = 0;
  // Sleep until a key arrives (and put it into the queue), until the deadline, or until something
  // ends the input. Clock::time_point::max() means no deadline.
  virtual InputReport wait_for_input(KeyQueue& keys, Clock::time_point deadline) = 0;
  // How seldom the batches may ask for keys: asking costs a read of the terminal or a trip through
  // the window system, and the page's asking lets the browser run. Zero: before every step.
  virtual Clock::duration input_interval() const { return std::chrono::milliseconds(1); }
  virtual void sound_bell() = 0;
  // Put the user's display back as it was before the program started. Called once at the end;
  // the destructor must do the same if it never was.
  virtual void restore() = 0;

  // Around the emulated screen, never over it; a front end without room for them shows nothing.
  //
  // The status line: where the run is. Empty for none.
  virtual void show_status(std::string_view /*line*/) {}
  // The scales and the faces' labels, to stand around the picture while the screen shows
  // graphics; empty for none. Given again whenever it changes, and empty as each run starts.
  virtual void show_around(const AroundPicture& /*around*/) {}
  // The program has ended: keep its last picture with `line` beside it and wait for the person's
  // choice. Keys here are the front end's, never the program's, read by wait_for_hold_choice: R
  // runs again, G goes on, any other key or closing the display leaves. A front end that no one
  // looks at leaves at once.
  // So do a signal and a display gone; the next take_keys reports which.
  virtual HoldChoice hold(std::string_view /*line*/) { return HoldChoice::Leave; }
  // A pace the person has asked for since the last call (a page's speed control and pause
  // button), or PACE_UNCHANGED. Called now and then while the batches run.
  virtual int asked_pace() { return PACE_UNCHANGED; }
};

}  // namespace tervanok
