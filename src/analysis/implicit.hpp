// The same wall stepped by the implicit Crank-Nicolson scheme with the run's own K, the same faces
// and the same initial profile: the scheme that stays stable where the explicit one does not.
#pragma once

#include <array>
#include <vector>

#include "analysis/run_record.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// Each step solves, for the new profile u',
//   u'_i - K/2 (u'_(i-1) - 2 u'_i + u'_(i+1)) = u_i + K/2 (u_(i-1) - 2 u_i + u_(i+1)),
// a fixed face holding its value and an insulated face mirroring its inner neighbour, as the
// explicit scheme's faces do; one tridiagonal solve a step, in doubles. Its factor for a pattern
// of the faces' modes is (1 - 2K s) / (1 + 2K s), s = sin^2 of half the pattern's angle a node:
// never above 1 in size for any K, so no pattern grows.
class CrankNicolson {
 public:
  CrankNicolson(SideMode left, SideMode right, const std::array<float, NODE_COUNT>& initial,
                double diffusion_number);

  // Moves the profile on by `steps` steps.
  void advance(long steps);

  const std::array<double, NODE_COUNT>& profile() const { return u_; }
  long steps() const { return steps_; }

 private:
  bool left_insulated_;
  bool right_insulated_;
  double k_;
  std::array<double, NODE_COUNT> u_{};
  // The left side's elimination, the same every step: each row's factor and its new diagonal.
  std::array<double, NODE_COUNT> factor_{};
  std::array<double, NODE_COUNT> diagonal_{};
  long steps_ = 0;
};

// The implicit scheme's profile at the steps of each of the record's traces, the first being the
// record's own initial profile.
std::vector<std::array<double, NODE_COUNT>> implicit_traces(const RunRecord& record);

}  // namespace tervanok
