// What ends a window's run from outside the window: an end signal that the program caught, and
// the X server going away, which Xlib would otherwise answer by ending the process itself,
// before the display is put back or any file written.
#pragma once

#include <SDL.h>

#include <csetjmp>

#include "console/frontend.hpp"

namespace tervanok {

class WindowEnds {
 public:
  // `end_signals` may be null (no one catches them); it must outlive this.
  explicit WindowEnds(EndSignalNotes* end_signals) : end_signals_(end_signals) {}
  WindowEnds(const WindowEnds&) = delete;
  WindowEnds& operator=(const WindowEnds&) = delete;
  ~WindowEnds() { stop_watching(); }

  // Watches the X server of this window, where it is on one: its loss becomes ours to report.
  void watch(SDL_Window* window);
  // Gives Xlib back its own handling of a lost connection, once SDL has closed its own.
  void stop_watching();
  // Whether the X server has gone away: nothing may be asked of it any more.
  bool display_lost() const { return lost_; }
  // What ends the run now, if anything: the first end signal, else the display lost.
  InputReport ending() const;
  // How long a wait of `timeout_ms` (-1: none) may sleep in SDL before it looks again: a
  // signal does not wake SDL's wait.
  int wait_slice_ms(int timeout_ms) const;
  // Runs `close` (SDL's calls that close the window), and leaves it where the X server goes away
  // in its midst: Xlib would wait there for ever for an answer that cannot come. `close` must
  // hold nothing that needs a destructor.
  void close_unless_lost(void (*close)(void*), void* data);

  // Xlib's call in place of its exit().
  static void lost(void* ends);

 private:
  EndSignalNotes* end_signals_;
  bool lost_ = false;
  std::jmp_buf* leave_ = nullptr;  // where a loss during the close leaves to
  bool watching_ = false;
  int (*saved_handler_)(void*) = nullptr;
};

}  // namespace tervanok
