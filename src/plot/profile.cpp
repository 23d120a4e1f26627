// The keyed-in initial profile and the traces of the profile after every batch.
#include "dialogue/dialogue.hpp"
#include "plot/plot.hpp"

namespace tervanok {

namespace {

Point node_point(const RunState& state, std::size_t node) {
  return Point{static_cast<double>(node), static_cast<double>(state.temp[node])};
}

}  // namespace

void enter_initial_profile(Console& console, RunState& state) {
  for (state.node = 1; state.node <= 100; ++state.node) {
    temp_at(state, state.node) = read_digit_temperature(console);
    if (state.node == 1) {
      if (state.left_mode == SideMode::Insulated) state.temp[0] = state.temp[1];
      // The line starts only once the first key has given node 1 its temperature.
      console.set_point(node_point(state, 0), ATTR_PROFILE);
    }
    console.draw_line_to(node_point(state, static_cast<std::size_t>(state.node)), ATTR_PROFILE);
  }
  if (state.right_mode == SideMode::Insulated) state.temp[101] = state.temp[100];
  // Drawn without an attribute, this last segment takes the default one: the grid's blue.
  console.draw_line_to(node_point(state, 101));
}

void trace_profile(Console& console, RunState& state) {
  console.set_point(node_point(state, 0), ATTR_PROFILE);
  for (state.node = 1; state.node <= 101; ++state.node) {
    console.draw_line_to(node_point(state, static_cast<std::size_t>(state.node)), ATTR_PROFILE);
  }
}

}  // namespace tervanok
