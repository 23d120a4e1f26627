// The exact solution of the heat equation for the wall of a run: the same faces, the same initial
// profile, as a Fourier series.
#pragma once

#include <array>
#include <vector>

#include "state/run_state.hpp"

namespace tervanok {

// The wall from face to face, in node spacings: the faces are nodes 0 and 101.
inline constexpr double WALL_LENGTH = static_cast<double>(NODE_COUNT - 1);

// A step of the scheme is K units of time, a unit being the node spacing squared over the
// diffusivity; the Fourier number of a trace is that time over the wall's length squared.
double time_of(float diffusion_number, long steps);
double fourier_number(float diffusion_number, long steps);

// u_t = u_xx on 0 <= x <= WALL_LENGTH, x in node spacings and t in the units above. A fixed face
// holds its temperature; an insulated face lets no heat through (du/dx = 0). Between the nodes the
// initial profile is the straight line from one node to the next, as the plot draws it.
//
// The solution is the steady state (the straight line between two fixed faces, a fixed face's
// temperature when the other is insulated, nothing when both are) plus the series of the faces'
// modes (sines for fixed faces, cosines for insulated ones, half-integer waves for mixed ones),
// each decaying as exp(-k^2 t). Every mode whose factor could still matter at `earliest` (above
// exp(-50)) is kept, up to MAX_MODES; before `earliest` the series is cut short.
class ExactSolution {
 public:
  static constexpr int MAX_MODES = 20000;

  ExactSolution(SideMode left, SideMode right, const std::array<float, NODE_COUNT>& initial,
                double earliest);

  // The temperature of every node at time t >= 0; at 0 the initial profile itself.
  std::array<double, NODE_COUNT> at(double time) const;

  // The profile the wall tends to: the straight line between fixed faces, a fixed face's
  // temperature when the other is insulated, the mean of the initial profile when both are.
  std::array<double, NODE_COUNT> steady_state() const;

  // The modes kept: the first one of each kind, then on.
  int mode_count() const { return static_cast<int>(coefficients_.size()); }

 private:
  double wavenumber(int n) const;
  double shape(int n, double x) const;  // the mode's value at x
  double steady(double x) const;

  bool left_insulated_;
  bool right_insulated_;
  std::array<float, NODE_COUNT> initial_;
  std::vector<double> coefficients_;
};

}  // namespace tervanok
