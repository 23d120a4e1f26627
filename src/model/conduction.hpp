// One explicit time step of heat conduction through the wall.
#pragma once

#include <cstddef>

#include "model/extended.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// Moves temp forward by one step: each interior node by the explicit scheme, each Insulated face
// against a mirror of its inner neighbour, each Fixed face not at all. Leaves next_temp equal to
// temp. Every formula is evaluated in the order written, in the arithmetic X.
template <class X>
void advance_one_step_in(RunState& state) {
  using V = typename X::Value;
  const V k = X::widen(state.diffusion_number);
  const auto t = [&state](std::size_t i) { return X::widen(state.temp[i]); };
  constexpr std::size_t LAST = NODE_COUNT - 1;

  if (state.left_mode == SideMode::Insulated) {
    state.next_temp[0] =
        X::to_single(X::add(X::multiply(X::twice(X::subtract(t(1), t(0))), k), t(0)));
  }
  if (state.right_mode == SideMode::Insulated) {
    state.next_temp[LAST] =
        X::to_single(X::add(X::multiply(X::twice(X::subtract(t(LAST - 1), t(LAST))), k), t(LAST)));
  }
  for (state.node = 1; state.node <= static_cast<std::int16_t>(LAST - 1); ++state.node) {
    const auto i = static_cast<std::size_t>(state.node);
    const V curvature = X::add(t(i - 1), X::subtract(t(i + 1), X::twice(t(i))));
    state.next_temp[i] = X::to_single(X::add(t(i), X::multiply(curvature, k)));
  }
  for (state.node = 0; state.node <= static_cast<std::int16_t>(LAST); ++state.node) {
    const auto i = static_cast<std::size_t>(state.node);
    state.temp[i] = state.next_temp[i];
  }
}

void advance_one_step(RunState& state);

}  // namespace tervanok
