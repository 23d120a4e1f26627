// What ends a window's run from outside the window: an end signal, the X server gone.
#include "console/window/window_ends.hpp"

#include <SDL_syswm.h>

#include "console/end_signals.hpp"

#ifdef TERVANOK_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace tervanok {

namespace {

// Short enough that an end signal is answered at once as a person sees it, long enough that a
// wait with nothing to do costs no processor worth a word.
constexpr int SIGNAL_LOOK_MS = 100;

#ifdef TERVANOK_HAVE_X11
// The watch that Xlib's handler of a lost connection tells, which takes no data of its own: the
// one global here.
WindowEnds* g_watching = nullptr;

// Xlib's own answer to a lost connection writes its line and returns to end the process; ours
// says nothing (the run says it once the display is put back and the files written) and tells
// the watch, which leaves a close in progress at once. SDL keeps a second connection of its own,
// which has no handler in place of the exit but meets this one too.
int quiet_io_error(Display* /*display*/) {
  if (g_watching != nullptr) WindowEnds::lost(g_watching);
  return 0;
}

void note_lost(Display* /*display*/, void* ends) { WindowEnds::lost(ends); }
#endif

}  // namespace

void WindowEnds::watch(SDL_Window* window) {
#ifdef TERVANOK_HAVE_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return;
  }
  Display* display = info.info.x11.display;
  saved_handler_ = reinterpret_cast<int (*)(void*)>(XSetIOErrorHandler(quiet_io_error));
  // Kept with the connection, and gone with it when SDL closes it.
  XSetIOErrorExitHandler(display, note_lost, this);
  g_watching = this;
  watching_ = true;
#else
  static_cast<void>(window);
#endif
}

void WindowEnds::stop_watching() {
#ifdef TERVANOK_HAVE_X11
  if (!watching_) return;
  watching_ = false;
  XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(saved_handler_));
  g_watching = nullptr;
#endif
}

// The loss is noted, and the run goes on to its end; a close in progress is left at once.
void WindowEnds::lost(void* ends) {
  auto& self = *static_cast<WindowEnds*>(ends);
  self.lost_ = true;
  if (self.leave_ != nullptr) std::longjmp(*self.leave_, 1);
}

void WindowEnds::close_unless_lost(void (*close)(void*), void* data) {
  std::jmp_buf leave;
  if (setjmp(leave) == 0) {
    leave_ = &leave;
    close(data);
  }
  leave_ = nullptr;
}

InputReport WindowEnds::ending() const {
  if (end_signals_ != nullptr && end_signals_->first != 0) {
    return {InputEvent::Signalled, end_signals_->first};
  }
  if (lost_) return {InputEvent::DisplayLost};
  return {};
}

int WindowEnds::wait_slice_ms(int timeout_ms) const {
  if (end_signals_ == nullptr) return timeout_ms;
  return timeout_ms < 0 || timeout_ms > SIGNAL_LOOK_MS ? SIGNAL_LOOK_MS : timeout_ms;
}

}  // namespace tervanok
