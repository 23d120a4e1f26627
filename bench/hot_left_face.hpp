// The wall that the benchmarks run: the left face held at 900 degrees, the right insulated, the
// rest at 0, with the program's own constants; and its whole schedule.
#pragma once

#include "console/console.hpp"
#include "driver/run.hpp"
#include "plot/plot.hpp"
#include "state/run_state.hpp"

namespace tervanok {

inline RunState hot_left_face() {
  RunState state;
  state.diffusion_number = ORIGINAL_DIFFUSION_NUMBER;
  state.steps_per_plot = 8.0f;
  state.growth_factor = 1.3f;
  state.temp[0] = state.next_temp[0] = 900.0f;
  state.right_mode = SideMode::Insulated;
  return state;
}

// The frame, then all 32 batches with their polls and traces, up to the "Overflow" report.
inline void run_whole_schedule(Console& console, RunState& state) {
  RunObserver observer;
  draw_plot_frame(console, state);
  try {
    run_batches(console, state, observer);
  } catch (const ProgramEnd&) {
  }
}

}  // namespace tervanok
