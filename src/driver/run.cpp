// The main sequence of a run and its endless loop of batches.
#include "driver/run.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "dialogue/dialogue.hpp"
#include "model/stepper.hpp"
#include "plot/plot.hpp"

namespace tervanok {

namespace {

constexpr CodeLocation AT_BATCH_LENGTH{0x1A07, 0x03B2};
constexpr CodeLocation AT_STEP_COUNT{0x1A07, 0x03F4};

// Counts steps that have been taken into step_index, as the program counts them, one at a time:
// the count cannot pass 16 bits with the program's constants, and a prepared state that would is
// reported, as the console does, with the counter at its last value, rather than wrapped into an
// endless loop.
void count_steps(Console& console, RunState& state, int steps) {
  const int index = state.step_index + steps;
  if (index > std::numeric_limits<std::int16_t>::max()) {
    state.step_index = std::numeric_limits<std::int16_t>::max();
    console.fatal_error(FatalError::Overflow, AT_STEP_COUNT);
  }
  state.step_index = static_cast<std::int16_t>(index);
}

}  // namespace

std::int16_t round_to_int16(Console& console, float value) {
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
        rounded <= std::numeric_limits<std::int16_t>::max())) {
    console.fatal_error(FatalError::Overflow, AT_BATCH_LENGTH);
  }
  return static_cast<std::int16_t>(rounded);
}

void run_program(Console& console, RunObserver& observer, float diffusion_number) {
  RunState state;
  state.diffusion_number = diffusion_number;
  state.steps_per_plot = 8.0f;
  state.growth_factor = 1.3f;
  show_title_screen(console);
  ask_side_modes(console, state);
  draw_plot_frame(console, state);
  observer.sweep_starting(state);
  enter_initial_profile(console, state);
  observer.traced(0, 0, state);
  run_batches(console, state, observer);
}

void run_batches(Console& console, RunState& state, RunObserver& observer) {
  long steps_run = 0;
  for (int batch = 1;; ++batch) {
    state.batch_steps = round_to_int16(console, state.steps_per_plot);
    Stepper stepper(state);
    state.step_index = 1;
    while (state.step_index <= state.batch_steps) {
      // A poll before every step: the console makes them, and says how many steps may follow.
      const int steps = console.poll_before_steps(state.batch_steps - state.step_index + 1);
      if (steps == 0) console.end_program();
      stepper.advance(state, steps);
      steps_run += steps;
      count_steps(console, state, steps);
    }
    trace_profile(console, state);
    draw_walls(console, state);
    observer.traced(batch, steps_run, state);
    // A float times a float is rounded once to the nearest single, which is the growth rule.
    state.steps_per_plot = state.steps_per_plot * state.growth_factor;
  }
}

}  // namespace tervanok
