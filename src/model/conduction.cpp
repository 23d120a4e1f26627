// One explicit time step of heat conduction through the wall, in the exact arithmetic.

// GCC's predictive commoning passes each node's neighbours on through the x87 stack and memory,
// which makes the exact step half as long again as the plain loop of 11 instructions a node.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-predictive-commoning")
#endif

#include "model/conduction.hpp"

namespace tervanok {

void advance_one_step(RunState& state) { advance_one_step_in<Extended>(state); }

}  // namespace tervanok
