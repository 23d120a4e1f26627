// The same wall stepped by the implicit Crank-Nicolson scheme with the run's own K.
#include "analysis/implicit.hpp"

namespace tervanok {

namespace {

constexpr std::size_t LAST = NODE_COUNT - 1;

}  // namespace

CrankNicolson::CrankNicolson(SideMode left, SideMode right,
                             const std::array<float, NODE_COUNT>& initial, double diffusion_number)
    : left_insulated_(left == SideMode::Insulated),
      right_insulated_(right == SideMode::Insulated),
      k_(diffusion_number) {
  for (std::size_t i = 0; i < NODE_COUNT; ++i) u_[i] = static_cast<double>(initial[i]);
  // The new profile's rows: below, on and above the diagonal. A fixed face's row is its own
  // value; an insulated face's takes its inner neighbour twice, the mirror of the explicit face.
  const auto below = [this](std::size_t i) {
    if (i == 0) return 0.0;
    if (i == LAST) return right_insulated_ ? -k_ : 0.0;
    return -k_ / 2.0;
  };
  const auto on = [this](std::size_t i) {
    if (i == 0) return left_insulated_ ? 1.0 + k_ : 1.0;
    if (i == LAST) return right_insulated_ ? 1.0 + k_ : 1.0;
    return 1.0 + k_;
  };
  const auto above = [this](std::size_t i) {
    if (i == 0) return left_insulated_ ? -k_ : 0.0;
    return -k_ / 2.0;
  };
  diagonal_[0] = on(0);
  for (std::size_t i = 1; i < NODE_COUNT; ++i) {
    factor_[i] = below(i) / diagonal_[i - 1];
    diagonal_[i] = on(i) - factor_[i] * above(i - 1);
  }
}

void CrankNicolson::advance(long steps) {
  const double half = k_ / 2.0;
  std::array<double, NODE_COUNT> rhs{};
  for (long step = 0; step < steps; ++step) {
    // The explicit half of the step, from the old profile.
    rhs[0] = left_insulated_ ? (1.0 - k_) * u_[0] + k_ * u_[1] : u_[0];
    for (std::size_t i = 1; i < LAST; ++i)
      rhs[i] = half * u_[i - 1] + (1.0 - k_) * u_[i] + half * u_[i + 1];
    rhs[LAST] = right_insulated_ ? k_ * u_[LAST - 1] + (1.0 - k_) * u_[LAST] : u_[LAST];
    // The implicit half: the tridiagonal solve, its elimination made once.
    for (std::size_t i = 1; i < NODE_COUNT; ++i) rhs[i] -= factor_[i] * rhs[i - 1];
    u_[LAST] = rhs[LAST] / diagonal_[LAST];
    for (std::size_t i = LAST; i-- > 0;) {
      const double above = i == 0 ? (left_insulated_ ? -k_ : 0.0) : -half;
      u_[i] = (rhs[i] - above * u_[i + 1]) / diagonal_[i];
    }
  }
  steps_ += steps;
}

std::vector<std::array<double, NODE_COUNT>> implicit_traces(const RunRecord& record) {
  std::vector<std::array<double, NODE_COUNT>> traces;
  if (record.traces.empty()) return traces;
  CrankNicolson scheme(record.left_mode, record.right_mode, record.traces.front().temp,
                       static_cast<double>(record.diffusion_number));
  for (const Trace& trace : record.traces) {
    if (trace.steps > scheme.steps()) scheme.advance(trace.steps - scheme.steps());
    traces.push_back(scheme.profile());
  }
  return traces;
}

}  // namespace tervanok
