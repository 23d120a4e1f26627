// The signals that ask the program to end, caught alike whatever shows the run. The first is the
// run's end, which the front end reports so that the run ends its usual way; a second, of any
// kind, is noted and not obeyed, so that the display is put back and every file written; a third
// ends the process at once, by the first signal, once the display is put back where it can be.
#pragma once

#include <csignal>
#include <vector>

namespace tervanok {

// Every signal whose default action ends the process (a kill from outside, a timer, a limit).
// SIGPIPE and SIGXFSZ are not here: the process ignores them, so that a write reports them.
std::vector<int> end_signals();

// What the handlers note, shared by the one who catches the signals and the front end that
// reports them. Plain and lock-free: a handler touches nothing else.
struct EndSignalNotes {
  volatile std::sig_atomic_t first = 0;  // the first end signal, or 0
  volatile std::sig_atomic_t count = 0;
  int wake = -1;      // a pipe's write end that each signal writes a byte into, or -1
  int readable = -1;  // its read end, readable from the first signal on, for a poll
  // The display's put-back that a third signal runs before the end: async-signal-safe, or null.
  void (*volatile put_back)() = nullptr;
};

// Notes one end signal, from a handler; a third ends the process. Async-signal-safe.
void note_end_signal(EndSignalNotes& notes, int signo);

// Ends the process by the signal now, with no core file: an end asked for is no crash. From a
// handler too.
[[noreturn]] void end_by_signal(int signo);

// Dies the death the signal's default gives, a core file too where the default leaves one: the end
// of a crash, the display already put back. From a handler too.
[[noreturn]] void die_by_signal(int signo);

// Catches every end signal for the life of the process's run, into notes that it owns (one at a
// time in a process), and puts back the handlers it found. A signal that was ignored when the
// program started stays ignored (nohup, a background job), except SIGTERM, always answered.
class EndSignals {
 public:
  EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;
  ~EndSignals();

  EndSignalNotes& notes() { return notes_; }

 private:
  EndSignalNotes notes_;
  std::vector<int> signals_;
  std::vector<struct sigaction> saved_;
};

}  // namespace tervanok
