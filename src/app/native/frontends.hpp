// The choice of front end for --ui.
#pragma once

#include <memory>
#include <string>

#include "app/options.hpp"
#include "console/frontend.hpp"

namespace tervanok {

struct FrontendChoice {
  std::unique_ptr<Frontend> frontend;  // null when none could start
  std::string why;                     // then: one line saying why
  bool interactive = false;            // a person is looking at it
};

// Starts the front end that --ui asks for: auto tries a window, then the terminal. Each reports
// the first of the end signals noted in `end_signals` (which must outlive it) as the run's end.
FrontendChoice start_frontend(UiChoice ui, EndSignalNotes& end_signals);

}  // namespace tervanok
