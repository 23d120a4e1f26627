// The implicit scheme beside the run: its own decay factor for the faces' modes, worked by hand,
// and a step profile at K = 0.6 that it keeps bounded while the explicit run blows up.
#include "analysis/implicit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "analysis/analytic.hpp"
#include "console/script/script_frontend.hpp"
#include "driver/run.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

constexpr double PI = 3.141592653589793;
constexpr std::size_t LAST = NODE_COUNT - 1;

// A pattern of the faces' modes is multiplied by (1 - 2K s) / (1 + 2K s) a step, s = sin^2 of half
// its angle a node. The alternating pattern between insulated faces, 450 + 450 (-1)^j, has s = 1:
// at K = 0.6 its factor is -0.2 / 2.2 = -1/11, so one step gives 450 -+ 450/11. The slowest sine
// between faces held at 0 has s = sin^2(pi / 202).
TEST(CrankNicolson, EachModeDecaysByItsOwnFactor) {
  std::array<float, NODE_COUNT> alternating{};
  for (std::size_t j = 0; j < NODE_COUNT; ++j) alternating[j] = j % 2 == 0 ? 900.0f : 0.0f;
  CrankNicolson turned(SideMode::Insulated, SideMode::Insulated, alternating, 0.6);
  turned.advance(1);
  for (std::size_t j = 0; j < NODE_COUNT; ++j) {
    EXPECT_NEAR(turned.profile()[j], j % 2 == 0 ? 450.0 - 450.0 / 11.0 : 450.0 + 450.0 / 11.0, 1e-9)
        << j;
  }

  std::array<float, NODE_COUNT> sine{};
  for (std::size_t j = 1; j < LAST; ++j)
    sine[j] = static_cast<float>(900.0 * std::sin(PI * double(j) / 101.0));
  for (const double k : {0.4, 0.6, 1.0}) {
    CrankNicolson slow(SideMode::Fixed, SideMode::Fixed, sine, k);
    slow.advance(1000);
    const double s = std::pow(std::sin(PI / 202.0), 2.0);
    const double factor = std::pow((1.0 - 2.0 * k * s) / (1.0 + 2.0 * k * s), 1000.0);
    // Within the singles' rounding of the sampled sine, which is not quite the mode.
    for (const std::size_t j : {std::size_t{1}, std::size_t{30}, std::size_t{77}})
      EXPECT_NEAR(slow.profile()[j], double(sine[j]) * factor, 1e-4) << k << " " << j;
    EXPECT_EQ(slow.profile()[0], 0.0);
    EXPECT_EQ(slow.profile()[LAST], 0.0);
  }
}

// The worked case: the left half at 900 between faces held at 900 and 0, at K = 0.6. The explicit
// run's traces leave the range of a single; the implicit scheme's never leave 0 to 900 and end on
// the steady state, the straight line from 900 to 0.
TEST(CrankNicolson, AStepProfileAtKSixTenthsStaysBounded) {
  ScriptFrontend frontend;
  Console console(frontend);
  testing::type(console, "f9f0" + std::string(50, '9') + std::string(50, '0'));
  RunRecord record;
  struct Keep final : RunObserver {
    RunRecord& record;
    explicit Keep(RunRecord& r) : record(r) {}
    void traced(int batch, long steps, const RunState& state) override {
      record_trace(record, batch, steps, state);
    }
  } keep(record);
  testing::run_to_end([&] { run_program(console, keep, 0.6f); });
  ASSERT_EQ(record.traces.size(), 33U);
  EXPECT_FALSE(std::isfinite(record.traces.back().temp[50]));

  const auto implicit = implicit_traces(record);
  ASSERT_EQ(implicit.size(), record.traces.size());
  for (std::size_t t = 0; t < implicit.size(); ++t) {
    for (std::size_t j = 0; j < NODE_COUNT; ++j) {
      ASSERT_GE(implicit[t][j], -1e-9) << "trace " << t << " node " << j;
      ASSERT_LE(implicit[t][j], 900.0 + 1e-9) << "trace " << t << " node " << j;
    }
  }
  EXPECT_EQ(implicit.front()[50], 900.0);
  for (std::size_t j = 0; j < NODE_COUNT; ++j)
    EXPECT_NEAR(implicit.back()[j], 900.0 * (1.0 - double(j) / 101.0), 1e-6) << j;
  // Early on it follows the heat equation closely: within a few degrees at batch 5.
  const ExactSolution exact(SideMode::Fixed, SideMode::Fixed, record.traces.front().temp,
                            time_of(0.6f, 8));
  const auto u = exact.at(time_of(0.6f, record.traces[5].steps));
  for (std::size_t j = 0; j < NODE_COUNT; ++j) EXPECT_NEAR(implicit[5][j], u[j], 25.0) << j;
}

}  // namespace
}  // namespace tervanok
