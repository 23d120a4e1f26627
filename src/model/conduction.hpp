// One explicit time step of heat conduction through the wall.
#pragma once

#include <cstddef>

#include "model/extended.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// The new temperature of an interior node from its own and its neighbours' old ones, every
// operation in the order written, in the arithmetic X.
template <class X>
float interior_node_in(float left, float self, float right, float k) {
  const auto t = X::widen(self);
  const auto curvature = X::add(X::widen(left), X::subtract(X::widen(right), X::twice(t)));
  return X::to_single(X::add(t, X::multiply(curvature, X::widen(k))));
}

// The new temperature of an Insulated face, against a mirror of its inner neighbour.
template <class X>
float insulated_face_in(float inner, float face, float k) {
  const auto t = X::widen(face);
  return X::to_single(
      X::add(X::multiply(X::twice(X::subtract(X::widen(inner), t)), X::widen(k)), t));
}

// Moves temp forward by one step: each interior node by the explicit scheme, each Insulated face
// against a mirror of its inner neighbour, each Fixed face not at all. Leaves next_temp equal to
// temp. Every formula is evaluated in the order written, in the arithmetic X.
template <class X>
void advance_one_step_in(RunState& state) {
  const float k = state.diffusion_number;
  constexpr std::size_t LAST = NODE_COUNT - 1;

  if (state.left_mode == SideMode::Insulated) {
    state.next_temp[0] = insulated_face_in<X>(state.temp[1], state.temp[0], k);
  }
  if (state.right_mode == SideMode::Insulated) {
    state.next_temp[LAST] = insulated_face_in<X>(state.temp[LAST - 1], state.temp[LAST], k);
  }
  for (state.node = 1; state.node <= static_cast<std::int16_t>(LAST - 1); ++state.node) {
    const auto i = static_cast<std::size_t>(state.node);
    state.next_temp[i] =
        interior_node_in<X>(state.temp[i - 1], state.temp[i], state.temp[i + 1], k);
  }
  for (state.node = 0; state.node <= static_cast<std::int16_t>(LAST); ++state.node) {
    const auto i = static_cast<std::size_t>(state.node);
    state.temp[i] = state.next_temp[i];
  }
}

// The step in the program's exact arithmetic. The batches take it through a Stepper, which gives
// the same state by faster ways where this machine has them.
void advance_one_step(RunState& state);

}  // namespace tervanok
