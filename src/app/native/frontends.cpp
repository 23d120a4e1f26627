// The choice of front end for --ui.
#include "app/native/frontends.hpp"

#include "app/native/module.hpp"
#include "console/script/script_frontend.hpp"
#include "plot/plot.hpp"

namespace tervanok {

namespace {

// What every front end is handed: the plot's own order of its attributes, and the end signals.
[[maybe_unused]] FrontendStart program_start(EndSignalNotes& end_signals) {
  return FrontendStart{ATTRIBUTES_BY_IMPORTANCE, &end_signals};
}

// Each start_* gives the front end, or null and one line in `why`. The window and the terminal are
// modules opened only here, so that a scripted run loads none of their libraries.
std::unique_ptr<Frontend> start_window_frontend(std::string& why,
                                                [[maybe_unused]] EndSignalNotes& end_signals) {
#ifdef TERVANOK_HAVE_WINDOW
  return start_frontend_module("tervanok-window.so", "tervanok_start_window",
                               program_start(end_signals), why);
#else
  why = "tervanok: this build has no window (it was made without SDL2)";
  return nullptr;
#endif
}

std::unique_ptr<Frontend> start_terminal_frontend(std::string& why,
                                                  [[maybe_unused]] EndSignalNotes& end_signals) {
#ifdef TERVANOK_HAVE_TERMINAL
  return start_frontend_module("tervanok-terminal.so", "tervanok_start_terminal",
                               program_start(end_signals), why);
#else
  why = "tervanok: this build has no terminal display";
  return nullptr;
#endif
}

// A reason without its "tervanok: ", to stand second in a line.
std::string without_prefix(const std::string& why) {
  const std::string prefix = "tervanok: ";
  return why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why;
}

}  // namespace

FrontendChoice start_frontend(UiChoice ui, EndSignalNotes& end_signals) {
  FrontendChoice choice;
  choice.interactive = ui != UiChoice::None;
  switch (ui) {
    case UiChoice::None:
      choice.frontend = std::make_unique<ScriptFrontend>(&end_signals);
      break;
    case UiChoice::Window:
      choice.frontend = start_window_frontend(choice.why, end_signals);
      break;
    case UiChoice::Terminal:
      choice.frontend = start_terminal_frontend(choice.why, end_signals);
      break;
    case UiChoice::Auto: {
      // A window where one can be opened; otherwise the terminal, without a word about why not.
      std::string no_window;
      choice.frontend = start_window_frontend(no_window, end_signals);
      if (!choice.frontend) {
        std::string no_terminal;
        choice.frontend = start_terminal_frontend(no_terminal, end_signals);
        // Only when neither can start does the user hear why the window could not either.
        choice.why = no_terminal + "; and " + without_prefix(no_window);
      }
      break;
    }
  }
  return choice;
}

}  // namespace tervanok
