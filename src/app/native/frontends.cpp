// The choice of front end for --ui.
#include "app/native/frontends.hpp"

#include "app/native/module.hpp"
#include "console/script/script_frontend.hpp"
#include "plot/plot.hpp"

namespace tervanok {

namespace {

// The window and the terminal are modules opened only here, so that a scripted run loads none of
// their libraries; a build may have made either without the other.
struct FrontendModule {
  bool built;
  const char* file;
  const char* entry;
  const char* missing;  // the line where this build has none
};

#ifdef TERVANOK_HAVE_WINDOW
constexpr bool WINDOW_BUILT = true;
#else
constexpr bool WINDOW_BUILT = false;
#endif
#ifdef TERVANOK_HAVE_TERMINAL
constexpr bool TERMINAL_BUILT = true;
#else
constexpr bool TERMINAL_BUILT = false;
#endif

constexpr FrontendModule WINDOW{WINDOW_BUILT, "tervanok-window.so", "tervanok_start_window",
                                "tervanok: this build has no window (it was made without SDL2)"};
constexpr FrontendModule TERMINAL{TERMINAL_BUILT, "tervanok-terminal.so", "tervanok_start_terminal",
                                  "tervanok: this build has no terminal display"};

// The front end, or null and one line in `why`. Each is handed the plot's own order of its
// attributes, and the end signals.
std::unique_ptr<Frontend> start_module_frontend(const FrontendModule& module, std::string& why,
                                                EndSignalNotes& end_signals) {
  if (!module.built) {
    why = module.missing;
    return nullptr;
  }
  return start_frontend_module(module.file, module.entry,
                               FrontendStart{ATTRIBUTES_BY_IMPORTANCE, &end_signals}, why);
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
      choice.frontend = start_module_frontend(WINDOW, choice.why, end_signals);
      break;
    case UiChoice::Terminal:
      choice.frontend = start_module_frontend(TERMINAL, choice.why, end_signals);
      break;
    case UiChoice::Auto: {
      // A window where one can be opened; otherwise the terminal, without a word about why not.
      std::string no_window;
      choice.frontend = start_module_frontend(WINDOW, no_window, end_signals);
      if (!choice.frontend) {
        std::string no_terminal;
        choice.frontend = start_module_frontend(TERMINAL, no_terminal, end_signals);
        // Only when neither can start does the user hear why the window could not either.
        choice.why = no_terminal + "; and " + without_prefix(no_window);
      }
      break;
    }
  }
  return choice;
}

}  // namespace tervanok
