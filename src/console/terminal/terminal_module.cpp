// The terminal front end as a module of its own, opened only when a run asks for the terminal, so
// that libsixel and what it loads stay out of every other run.
#include <memory>
#include <string>

#include "console/terminal/terminal_frontend.hpp"

// The one entry the program looks up: the terminal, or null and one line in why.
extern "C" __attribute__((visibility("default"))) tervanok::Frontend* tervanok_start_terminal(
    std::string* why, const tervanok::FrontendStart* start) {
  return tervanok::start_terminal(*why, start->attributes_by_importance, start->end_signals)
      .release();
}
