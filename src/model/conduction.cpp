// One explicit time step of heat conduction through the wall.
#include "model/conduction.hpp"

namespace tervanok {

void advance_one_step(RunState& state) { advance_one_step_in<Extended>(state); }

}  // namespace tervanok
