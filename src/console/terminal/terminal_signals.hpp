// The thin shell around the terminal's signals: handlers that only note what came, and put the
// terminal back before a stop, a crash or a second call to end, and take it again after a stop.
#pragma once

#include <signal.h>

#include <memory>
#include <vector>

#include "console/terminal/terminal_modes.hpp"

namespace tervanok {

// Every signal whose default action ends the process (a kill from outside, a timer, a limit),
// which the program turns into an orderly end with the terminal put back. SIGPIPE and SIGXFSZ
// are not here: the process ignores them, so that a write reports them.
std::vector<int> end_signals();

// The signals whose handlers switch the terminal's modes: held off while the modes switch, and
// while any of those handlers runs.
sigset_t switching_signals();

// Installs the handlers for one terminal's modes, on an alternate stack for the crashes, and puts
// back the handlers and stack it found. One at a time in a process.
class SignalShell {
 public:
  // `wake` is the write end of a pipe that a handler writes a byte into, so that a poll() wakes;
  // -1 for none. `modes` must outlive the shell.
  SignalShell(TerminalModes& modes, int wake);
  SignalShell(const SignalShell&) = delete;
  SignalShell& operator=(const SignalShell&) = delete;
  ~SignalShell();

  static bool in_use();
  // A signal that asks the run to end, or 0.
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
