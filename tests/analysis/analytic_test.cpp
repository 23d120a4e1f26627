// The exact solution against what is known of the heat equation, and the scheme against its own
// decay factor: the two answers a comparison of them rests on.
#include "analysis/analytic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/conduction.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

constexpr double PI = 3.141592653589793;
constexpr double L = WALL_LENGTH;
constexpr std::size_t LAST = NODE_COUNT - 1;

struct ModeCase {
  const char* name;
  SideMode left, right;
  double k;                 // the mode's wavenumber
  double (*shape)(double);  // sin or cos
};

double sine(double v) { return std::sin(v); }
double cosine(double v) { return std::cos(v); }

// The lowest mode that each pair of faces has: it must be the one mode of the series.
const ModeCase LOWEST_MODES[] = {
    {"fixed, fixed", SideMode::Fixed, SideMode::Fixed, PI / L, sine},
    {"insulated, insulated", SideMode::Insulated, SideMode::Insulated, PI / L, cosine},
    {"insulated, fixed", SideMode::Insulated, SideMode::Fixed, PI / (2 * L), cosine},
    {"fixed, insulated", SideMode::Fixed, SideMode::Insulated, PI / (2 * L), sine},
};

// A single mode about a base temperature that the faces allow, sampled at the nodes as singles.
std::array<float, NODE_COUNT> sampled(const ModeCase& c, double base, double amplitude) {
  std::array<float, NODE_COUNT> temp{};
  for (std::size_t j = 0; j < NODE_COUNT; ++j) {
    temp[j] = static_cast<float>(base + amplitude * c.shape(c.k * static_cast<double>(j)));
  }
  return temp;
}

// Between two traces of a run, the mode decays by exp(-K steps k^2), whatever the pair of faces.
TEST(ExactSolution, ASingleModeDecaysByItsExponential) {
  for (const ModeCase& c : LOWEST_MODES) {
    // A fixed face holds 300 and the mode's zero there; both insulated, the mean is 300.
    const std::array<float, NODE_COUNT> initial = sampled(c, 300.0, 400.0);
    for (const float k : {0.4f, 0.1f, 0.5f}) {
      const ExactSolution exact(c.left, c.right, initial, time_of(k, 8));
      for (const auto& [from, to] : {std::pair{8L, 18L}, {32L, 1023L}, {8L, 118046L}}) {
        const auto a = exact.at(time_of(k, from));
        const auto b = exact.at(time_of(k, to));
        const double factor = std::exp(-static_cast<double>(k) * double(to - from) * c.k * c.k);
        for (const std::size_t j : {std::size_t{1}, std::size_t{30}, std::size_t{77}}) {
          EXPECT_NEAR(b[j] - 300.0, (a[j] - 300.0) * factor, 1e-6 * 400.0)
              << c.name << " K " << k << " node " << j << " steps " << from << " to " << to;
        }
      }
    }
  }
}

// The scheme's own factor for the same mode, (1 - 4K sin^2(k/2)) a step, is what the run does:
// close to the exponential for the slow mode, far from it for the fastest, which turns over.
TEST(ExactSolution, TheSchemeDecaysEachModeByItsOwnFactor) {
  struct Case {
    int n;  // sin(n pi x / L) between faces held at 0
    long steps;
  };
  constexpr double TOLERANCE = 2e-3;  // degrees: the singles' rounding over the steps
  for (const Case c : {Case{1, 5000}, Case{7, 250}, Case{100, 12}}) {
    RunState state = testing::constants_set();
    const double k = c.n * PI / L;
    for (std::size_t j = 1; j < LAST; ++j) {
      state.temp[j] = static_cast<float>(900.0 * std::sin(k * static_cast<double>(j)));
    }
    const std::array<float, NODE_COUNT> initial = state.temp;
    for (long s = 0; s < c.steps; ++s) advance_one_step(state);
    const double kk = static_cast<double>(state.diffusion_number);
    const double scheme = std::pow(1.0 - 4.0 * kk * std::pow(std::sin(k / 2), 2), double(c.steps));
    const double continuous = std::exp(-kk * double(c.steps) * k * k);
    for (std::size_t j = 1; j < LAST; ++j) {
      const double start = static_cast<double>(initial[j]);
      EXPECT_NEAR(state.temp[j], start * scheme, TOLERANCE) << "mode " << c.n << " node " << j;
    }
    // How far the two factors are apart, so that the test above tells them apart.
    EXPECT_GT(std::fabs(scheme - continuous) * 900.0, 10 * TOLERANCE) << "mode " << c.n;
  }
}

// Between two fixed faces every profile ends as the straight line from one face to the other.
TEST(ExactSolution, FixedFacesSettleOnTheStraightLine) {
  struct Case {
    float left, right;
    int digit_step;  // the interior: digit (j * digit_step) % 10, times 100
  };
  for (const Case c : {Case{900, 0, 7}, Case{200, 800, 3}, Case{500, 500, 1}}) {
    std::array<float, NODE_COUNT> initial{};
    for (std::size_t j = 1; j < LAST; ++j) {
      initial[j] = static_cast<float>(100 * ((j * std::size_t(c.digit_step)) % 10));
    }
    initial[0] = c.left;
    initial[LAST] = c.right;
    const ExactSolution exact(SideMode::Fixed, SideMode::Fixed, initial, 3.2);
    const auto late = exact.at(1e6);
    for (std::size_t j = 0; j < NODE_COUNT; ++j) {
      const double line = c.left + (c.right - c.left) * static_cast<double>(j) / L;
      EXPECT_NEAR(late[j], line, 1e-9) << c.left << " " << c.right << " node " << j;
    }
    // The faces keep their temperatures at every time.
    for (const double t : {0.0, 3.2, 400.0}) {
      EXPECT_NEAR(exact.at(t)[0], c.left, 1e-9);
      EXPECT_NEAR(exact.at(t)[LAST], c.right, 1e-9);
    }
  }
}

// With both faces insulated no heat leaves: the wall's mean (the nodes' trapezoid sum over its
// length, as the scheme keeps it) stays where it was, and the wall ends at that mean.
TEST(ExactSolution, AnInsulatedWallKeepsItsMean) {
  const auto mean = [](const auto& u) {
    double sum = 0.0;
    for (std::size_t j = 0; j < NODE_COUNT; ++j) {
      sum += (j == 0 || j == LAST ? 0.5 : 1.0) * static_cast<double>(u[j]);
    }
    return sum / L;
  };
  for (const int half : {50, 20, 1}) {
    std::array<float, NODE_COUNT> initial{};
    for (std::size_t j = 1; j <= std::size_t(half); ++j) initial[j] = 900.0f;
    initial[0] = initial[1];
    const double start = mean(initial);
    const ExactSolution exact(SideMode::Insulated, SideMode::Insulated, initial, 3.2);
    for (const double t : {3.2, 40.0, 4000.0, 47218.4}) {
      EXPECT_NEAR(mean(exact.at(t)), start, 1e-9) << half << " at " << t;
    }
    const auto late = exact.at(1e6);
    for (std::size_t j = 0; j < NODE_COUNT; ++j) EXPECT_NEAR(late[j], start, 1e-9) << j;
  }
}

// The series starts from the profile as the plot draws it, a straight line from node to node:
// a sampled mode is that mode shrunk by the line's own factor, (sin(k/2) / (k/2))^2, and at time
// 0 the solution is the profile itself.
TEST(ExactSolution, StartsFromTheProfileAsDrawn) {
  for (const ModeCase& c : LOWEST_MODES) {
    const std::array<float, NODE_COUNT> initial = sampled(c, 300.0, 400.0);
    const ExactSolution exact(c.left, c.right, initial, 3.2);
    const auto start = exact.at(0.0);
    for (std::size_t j = 0; j < NODE_COUNT; ++j) EXPECT_EQ(start[j], initial[j]) << c.name;
    const double shrink = std::pow(std::sin(c.k / 2) / (c.k / 2), 2);
    const auto later = exact.at(3.2);
    for (const std::size_t j : {std::size_t{10}, std::size_t{60}}) {
      const double expected =
          400.0 * shrink * c.shape(c.k * double(j)) * std::exp(-c.k * c.k * 3.2);
      EXPECT_NEAR(later[j] - 300.0, expected, 1e-4) << c.name << " node " << j;
    }
  }
}

TEST(ExactSolution, KeepsTheModesThatTheEarliestTraceNeeds) {
  std::array<float, NODE_COUNT> step{};
  for (std::size_t j = 1; j <= 50; ++j) step[j] = 900.0f;
  // exp(-k^2 t) above exp(-50): k up to sqrt(50 / t), about 127 modes at K 0.4 after 8 steps.
  EXPECT_NEAR(ExactSolution(SideMode::Fixed, SideMode::Fixed, step, 3.2).mode_count(), 128, 2);
  EXPECT_EQ(ExactSolution(SideMode::Fixed, SideMode::Fixed, step, 1e-9).mode_count(),
            ExactSolution::MAX_MODES);
  EXPECT_DOUBLE_EQ(fourier_number(0.4f, 118046), double(0.4f) * 118046 / (101.0 * 101.0));
}

}  // namespace
}  // namespace tervanok
