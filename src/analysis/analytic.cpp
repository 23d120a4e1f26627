// The exact solution of the heat equation for the wall of a run: the same faces, the same initial
// profile, as a Fourier series.
#include "analysis/analytic.hpp"

#include <algorithm>
#include <cmath>

namespace tervanok {

namespace {

// A mode whose factor exp(-k^2 t) is below exp(-FADED) adds nothing a single can hold.
constexpr double FADED = 50.0;
constexpr std::size_t LAST = NODE_COUNT - 1;
constexpr double PI = 3.141592653589793238462643383279502884;

}  // namespace

double time_of(float diffusion_number, long steps) {
  return static_cast<double>(diffusion_number) * static_cast<double>(steps);
}

double fourier_number(float diffusion_number, long steps) {
  return time_of(diffusion_number, steps) / (WALL_LENGTH * WALL_LENGTH);
}

ExactSolution::ExactSolution(SideMode left, SideMode right,
                             const std::array<float, NODE_COUNT>& initial, double earliest)
    : left_insulated_(left == SideMode::Insulated),
      right_insulated_(right == SideMode::Insulated),
      initial_(initial) {
  // The modes that still count at the earliest time asked for: k_n^2 t <= FADED.
  int modes = MAX_MODES;
  if (earliest > 0.0) {
    const double k_max = std::sqrt(FADED / earliest);
    modes =
        static_cast<int>(std::min(k_max * WALL_LENGTH / PI + 2.0, static_cast<double>(MAX_MODES)));
  }

  // What is left of the profile once the steady state is taken away, node by node; the series
  // is of this.
  std::array<double, NODE_COUNT> rest{};
  for (std::size_t j = 0; j < NODE_COUNT; ++j) {
    rest[j] = static_cast<double>(initial[j]) - steady(static_cast<double>(j));
  }

  // Each coefficient is the integral of the rest times the mode over the wall, over the integral
  // of the mode squared; on each stretch between two nodes the rest is a straight line, whose
  // integral against a sine or a cosine has a closed form.
  coefficients_.reserve(static_cast<std::size_t>(modes));
  for (int n = 0; n < modes; ++n) {
    const double k = wavenumber(n);
    double integral = 0.0;
    if (k == 0.0) {
      for (std::size_t j = 0; j < LAST; ++j) integral += (rest[j] + rest[j + 1]) / 2.0;
      coefficients_.push_back(integral / WALL_LENGTH);
      continue;
    }
    // By parts, on the stretch from a to b where the rest is g_a + m (x - a):
    //   against sin kx: -(g_b cos kb - g_a cos ka) / k + m (sin kb - sin ka) / k^2
    //   against cos kx:  (g_b sin kb - g_a sin ka) / k + m (cos kb - cos ka) / k^2
    // The first terms cancel from stretch to stretch but at the faces, where each face's own
    // condition makes them vanish too; they are kept, as the rounding leaves them.
    const double far = rest[LAST];
    integral += left_insulated_ ? far * std::sin(k * WALL_LENGTH) / k
                                : -(far * std::cos(k * WALL_LENGTH) - rest[0]) / k;
    double previous = shape(n, 0.0);
    for (std::size_t j = 0; j < LAST; ++j) {
      const double next = shape(n, static_cast<double>(j + 1));
      integral += (rest[j + 1] - rest[j]) * (next - previous) / (k * k);
      previous = next;
    }
    coefficients_.push_back(integral / (WALL_LENGTH / 2.0));
  }
}

double ExactSolution::wavenumber(int n) const {
  const double step = PI / WALL_LENGTH;
  if (left_insulated_ != right_insulated_) return (n + 0.5) * step;
  return left_insulated_ ? n * step : (n + 1) * step;
}

double ExactSolution::shape(int n, double x) const {
  const double k = wavenumber(n);
  return left_insulated_ ? std::cos(k * x) : std::sin(k * x);
}

double ExactSolution::steady(double x) const {
  const double left = static_cast<double>(initial_[0]);
  const double right = static_cast<double>(initial_[LAST]);
  if (!left_insulated_ && !right_insulated_) return left + (right - left) * x / WALL_LENGTH;
  if (!left_insulated_) return left;
  if (!right_insulated_) return right;
  return 0.0;
}

std::array<double, NODE_COUNT> ExactSolution::steady_state() const {
  std::array<double, NODE_COUNT> u{};
  // Between insulated faces the mean is the one mode that never decays, the first cosine.
  const double mean =
      left_insulated_ && right_insulated_ && !coefficients_.empty() ? coefficients_.front() : 0.0;
  for (std::size_t j = 0; j < NODE_COUNT; ++j) u[j] = steady(static_cast<double>(j)) + mean;
  return u;
}

std::array<double, NODE_COUNT> ExactSolution::at(double time) const {
  std::array<double, NODE_COUNT> u{};
  for (std::size_t j = 0; j < NODE_COUNT; ++j) {
    u[j] = time > 0.0 ? steady(static_cast<double>(j)) : static_cast<double>(initial_[j]);
  }
  if (!(time > 0.0)) return u;
  for (int n = 0; n < mode_count(); ++n) {
    const double k = wavenumber(n);
    if (k * k * time > FADED) break;
    const double weight = coefficients_[static_cast<std::size_t>(n)] * std::exp(-k * k * time);
    for (std::size_t j = 0; j < NODE_COUNT; ++j) u[j] += weight * shape(n, static_cast<double>(j));
  }
  return u;
}

}  // namespace tervanok
