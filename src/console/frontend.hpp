// The small interface that a front end implements to show the emulated display and take keys.
#pragma once

#include <chrono>

#include "console/keyboard.hpp"
#include "console/screen.hpp"

namespace tervanok {

using Clock = std::chrono::steady_clock;

enum class InputWait {
  Arrived,   // keys were put into the queue
  TimedOut,  // the deadline passed first
  Closed,    // no key will ever come again (the script ran out, the terminal hung up)
};

// A front end shows the screen and brings keys; every semantic of the console lives in Screen and
// Console, never here. The console decides when to show.
class Frontend {
 public:
  virtual ~Frontend() = default;

  // Whether this display has the graphics mode with a remappable palette.
  virtual bool can_show_graphics() const = 0;
  // Show the screen. It may look at what changed since the last call.
  virtual void show(const Screen& screen) = 0;
  // Put every key that has arrived into the queue, without waiting. The console calls this before
  // every conduction step, so it must cost next to nothing when nothing has arrived.
  virtual void take_keys(KeyQueue& keys) = 0;
  // Sleep until a key arrives (and put it into the queue), until the deadline, or until input has
  // ended for good. Clock::time_point::max() means no deadline.
  virtual InputWait wait_for_input(KeyQueue& keys, Clock::time_point deadline) = 0;
  virtual void sound_bell() = 0;
  // Put the user's display back as it was before the program started. Called once at the end;
  // the destructor must do the same if it never was.
  virtual void restore() = 0;
};

}  // namespace tervanok
