// The window front end as a module of its own, opened only when a run asks for a window, so that
// SDL and everything it loads stay out of every other run.
#include <memory>
#include <string>

#include "console/window/window_frontend.hpp"

// The one entry the program looks up: the window, or null and one line in why. It shows every
// pixel, so of what the program hands it at the start it takes only the end signals.
extern "C" __attribute__((visibility("default"))) tervanok::Frontend* tervanok_start_window(
    std::string* why, const tervanok::FrontendStart* start) {
  return tervanok::start_window(*why, {}, start->end_signals).release();
}
