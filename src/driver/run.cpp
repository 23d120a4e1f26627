// The main sequence of a run and its endless loop of batches.
#include "driver/run.hpp"

#include <algorithm>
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

// step_index + 1, which cannot pass 16 bits with the program's constants; a prepared state that
// would is reported, as the console does, rather than wrapped into an endless loop.
std::int16_t next_step_index(Console& console, std::int16_t index) {
  if (index == std::numeric_limits<std::int16_t>::max()) {
    console.fatal_error(FatalError::Overflow, AT_STEP_COUNT);
  }
  return static_cast<std::int16_t>(index + 1);
}

// How many of the batch's coming steps, from step_index on, may be taken with no poll between:
// their polls are quiet, and none of them is the step at the counter's last value.
int quiet_steps(const Console& console, const RunState& state) {
  const int left_in_batch = state.batch_steps - state.step_index + 1;
  const int before_the_last_index = std::numeric_limits<std::int16_t>::max() - state.step_index;
  const std::uint64_t quiet = console.quiet_polls();
  const int most = std::min(left_in_batch, before_the_last_index);
  return quiet < static_cast<std::uint64_t>(most) ? static_cast<int>(quiet) : most;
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
      // The polls certain to find nothing are taken at once with their steps, as far as the step
      // before the counter's last value, whose next one goes the way that reports it.
      const int quiet = quiet_steps(console, state);
      if (quiet > 0) {
        console.skip_quiet_polls(static_cast<std::uint64_t>(quiet));
        stepper.advance(state, quiet);
        steps_run += quiet;
        state.step_index = static_cast<std::int16_t>(state.step_index + quiet);
        continue;
      }
      if (!console.poll_key().empty()) console.end_program();
      stepper.advance(state);
      ++steps_run;
      state.step_index = next_step_index(console, state.step_index);
    }
    trace_profile(console, state);
    draw_walls(console, state);
    observer.traced(batch, steps_run, state);
    // A float times a float is rounded once to the nearest single, which is the growth rule.
    state.steps_per_plot = state.steps_per_plot * state.growth_factor;
  }
}

}  // namespace tervanok
