// The choice of front end for --ui.
#include "app/frontends.hpp"

#include "console/script/script_frontend.hpp"

namespace tervanok {

FrontendChoice start_frontend(UiChoice ui) {
  switch (ui) {
    case UiChoice::None:
      return FrontendChoice{std::make_unique<ScriptFrontend>(), {}, false};
    case UiChoice::Window:
      return FrontendChoice{nullptr, "tervanok: this build has no window (try --ui=none)", true};
    case UiChoice::Terminal:
    case UiChoice::Auto:
      return FrontendChoice{nullptr, "tervanok: this build has no terminal display (try --ui=none)",
                            true};
  }
  return FrontendChoice{};
}

}  // namespace tervanok
