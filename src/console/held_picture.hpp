// The keys of a held picture, which every front end that holds one reads the same way.
#pragma once

#include <chrono>

#include "console/frontend.hpp"

namespace tervanok {

// Keys typed in the first moment of a held picture are let go by: a key held down to stop the
// run must not also leave it.
inline constexpr auto HOLD_GRACE = std::chrono::milliseconds(500);

// Waits, through the front end's own wait for input, for the person's choice at a held picture:
// R (either case) runs again, G (either case) goes on past the stop; any other key leaves, and so
// do the display closed or gone, a signal and the end of input, which the front end's next
// take_keys reports.
HoldChoice wait_for_hold_choice(Frontend& frontend);

}  // namespace tervanok
