// The main sequence of a run and its endless loop of batches.
#pragma once

#include <cstdint>

#include "console/console.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// What the command line may watch of a run. Nothing here changes what the run computes.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The frame is up and the sweep is about to take its first digit.
  virtual void sweep_starting(const RunState&) {}
  // A trace is on the screen: batch 0 is the initial profile as it was keyed in, then each batch
  // from 1, `steps` steps into the run.
  virtual void traced(int /*batch*/, long /*steps*/, const RunState&) {}
};

// The integer nearest to the single, an exact half to the even neighbour. A result outside 16 bits
// ends the run with the "Overflow" report; it is never wrapped or clamped.
std::int16_t round_to_int16(Console& console, float value);

// The whole run: title, side questions, frame, profile entry, then the batches. Never returns.
// `diffusion_number` is the one thing a lesson may change about what the run computes; left out,
// the run is the original program's.
[[noreturn]] void run_program(Console& console, RunObserver& observer,
                              float diffusion_number = ORIGINAL_DIFFUSION_NUMBER);

// Batches of conduction steps, each longer than the one before, with a key poll before every step
// and a trace after every batch. Never returns: a key or the "Overflow" report ends it.
[[noreturn]] void run_batches(Console& console, RunState& state, RunObserver& observer);

}  // namespace tervanok
