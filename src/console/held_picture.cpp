// The keys of a held picture, which every front end that holds one reads the same way.
#include "console/held_picture.hpp"

namespace tervanok {

HoldChoice wait_for_hold_choice(Frontend& frontend) {
  const Clock::time_point grace_end = Clock::now() + HOLD_GRACE;
  KeyQueue keys;
  for (;;) {
    const bool in_grace = Clock::now() < grace_end;
    const InputReport report =
        frontend.wait_for_input(keys, in_grace ? grace_end : Clock::time_point::max());
    if (report.ends_run() || report.event == InputEvent::InputEnded) return HoldChoice::Leave;
    if (in_grace) {
      keys.clear();
      continue;
    }
    const Key key = keys.pop();
    if (key.empty()) continue;
    const Key upper = to_upper(key);
    if (upper == Key::character('R')) return HoldChoice::Again;
    if (upper == Key::character('G')) return HoldChoice::GoOn;
    return HoldChoice::Leave;
  }
}

}  // namespace tervanok
