// The thin shell around the terminal's signals: handlers that only note what came, and put the
// terminal back before a stop, a crash or a second call to end, and take it again after a stop.
#pragma once

#include <signal.h>

#include <memory>
#include <vector>

#include "console/end_signals.hpp"
#include "console/terminal/terminal_modes.hpp"

namespace tervanok {

// The signals whose handlers switch the terminal's modes: held off while the modes switch, and
// while any of those handlers runs.
sigset_t switching_signals();

// Installs the handlers for one terminal's modes, on an alternate stack for the crashes, and puts
// back the handlers and stack it found. One at a time in a process.
class SignalShell {
 public:
  // `wake` is the write end of a pipe that a handler writes a byte into, so that a poll() wakes;
  // -1 for none. The end signals are noted in `end_signals` (the program's, which then puts the
  // terminal back on a third), or where null in notes of the shell's own. `modes` and
  // `end_signals` must outlive the shell.
  SignalShell(TerminalModes& modes, int wake, EndSignalNotes* end_signals = nullptr);
  SignalShell(const SignalShell&) = delete;
  SignalShell& operator=(const SignalShell&) = delete;
  ~SignalShell();

  static bool in_use();
  // The first signal that asked the run to end, or 0.
  int end_signal() const;
  // Whether anything has come since the last take_redraw().
  bool attention() const;
  // Whether the terminal needs a whole redraw (a resize, or back from a stop) since last asked.
  bool take_redraw();

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

}  // namespace tervanok
