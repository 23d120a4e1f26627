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
// Xlib's own answer to a lost connection writes its line and returns to end the process; ours
// says nothing here, since the run says it once the display is put back and the files written.
int quiet_io_error(Display* /*display*/) { return 0; }

// Called in place of Xlib's exit(): the loss is noted, and the run goes on to its end.
void note_lost(Display* /*display*/, void* ends) { *static_cast<bool*>(ends) = true; }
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
  XSetIOErrorExitHandler(display, note_lost, &lost_);
  display_ = display;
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
  // A connection already lost is never asked again: the close would only meet the loss once more.
  if (!lost_) XSetIOErrorExitHandler(static_cast<Display*>(display_), nullptr, nullptr);
#endif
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
