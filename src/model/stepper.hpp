// The conduction step as the program's batches take it: one step after another on one run state.
#pragma once

#include <optional>

#include "model/certified_step.hpp"
#include "model/extended.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// Steps one run state on and on, each step giving the state that advance_one_step gives, bit for
// bit, and keeping what it can from one step to the next (where this machine has the wide kernels,
// the profile in doubles). While it lives, nothing else may change the state's temperatures, modes
// or diffusion number.
class Stepper {
 public:
  explicit Stepper(const RunState& state);
  // As many steps as said, one after another.
  void advance(RunState& state, int steps);

 private:
  std::optional<WideStepper<Extended>> wide_;
};

}  // namespace tervanok
