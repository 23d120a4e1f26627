// The conduction step, bit for bit, on the profiles whose outcome is known exactly.
#include "model/conduction.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "support/float_bits.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

using testing::float_bits;
using testing::float_from_bits;

// A profile with its face modes, as the side questions and the profile entry leave it.
RunState profile(SideMode left, SideMode right, const std::function<float(std::size_t)>& at) {
  RunState state = testing::constants_set();
  state.left_mode = left;
  state.right_mode = right;
  // Both arrays get the profile, because the bit-for-bit test expects temp and next_temp to be
  // identical after its steps.
  for (std::size_t i = 0; i < NODE_COUNT; ++i) state.temp[i] = state.next_temp[i] = at(i);
  return state;
}

struct Expect {
  int step;  // after this many steps
  std::size_t node;
  float value;
};

// The start profile is stepped in place, so one case describes a single run looked at several
// times.
struct StepCase {
  const char* name;
  RunState start;
  std::vector<Expect> expect;  // in the order of their steps
};

constexpr SideMode I = SideMode::Insulated;
constexpr SideMode F = SideMode::Fixed;
const float JUST_UNDER_180 = float_from_bits(0x4333FFFF);  // 180 - 2^-16
// One single below 900: from 512 to 1024 the singles lie 2^-14 apart.
const float JUST_UNDER_900 = 900.0f - 1.0f / 16384.0f;

std::vector<StepCase> step_cases() {
  std::vector<StepCase> cases;
  cases.push_back(
      {"UniformBetweenFixedFaces",
       profile(F, F, [](auto) { return 500.0f; }),
       {{1000, 0, 500}, {1000, 1, 500}, {1000, 50, 500}, {1000, 100, 500}, {1000, 101, 500}}});
  cases.push_back({"UniformInsulated",
                   profile(I, I, [](auto) { return 300.0f; }),
                   {{1000, 0, 300}, {1000, 1, 300}, {1000, 57, 300}, {1000, 101, 300}}});
  // Node 50 gets 900 + K * (0 - 1800 + 0). K as a single is a little above 0.4, so the product is
  // about 720.00001 and the result rounds to the single below 180, not to 180 itself.
  cases.push_back(
      {"OneHotNode",
       profile(F, F, [](auto i) { return i == 50 ? 900.0f : 0.0f; }),
       {{1, 48, 0}, {1, 49, 360}, {1, 50, JUST_UNDER_180}, {1, 51, 360}, {1, 52, 0}, {1, 0, 0}}});
  // Node 1 goes 0.4 * 900 = 360, then 360 + 0.4 * (900 - 720 + 0) = 432, then 432 + 0.4 * (900 -
  // 864 + 144) = 504, while both faces keep their values.
  cases.push_back({"FixedFaces",
                   profile(F, F, [](auto i) { return i == 0 ? 900.0f : 0.0f; }),
                   {{1, 0, 900},
                    {1, 1, 360},
                    {1, 2, 0},
                    {1, 3, 0},
                    {2, 1, 432},
                    {2, 2, 144},
                    {2, 3, 0},
                    {3, 0, 900},
                    {3, 1, 504},
                    {3, 2, float_from_bits(0x4349999A)},
                    {3, 3, float_from_bits(0x42666667)},
                    {5000, 0, 900},
                    {5000, 101, 0}}});
  // An insulated face moves by twice K times the difference to its neighbour: in step 2 node 0
  // gets 900 + 0.8 * (540 - 900) = 612.
  cases.push_back({"InsulatedFace",
                   profile(I, F, [](auto i) { return i <= 1 ? 900.0f : 0.0f; }),
                   {{1, 0, 900},
                    {1, 1, 540},
                    {1, 2, 360},
                    {1, 3, 0},
                    {2, 0, 612},
                    {2, 1, 612},
                    {2, 2, 288},
                    {2, 3, 144}}});
  cases.push_back({"InsulatedFaceOutOfBalance",
                   profile(I, F, [](auto i) { return i == 1 ? 900.0f : 0.0f; }),
                   {{1, 0, 720}, {1, 1, JUST_UNDER_180}, {1, 2, 360}}});
  {
    StepCase alternating{
        "Alternating",
        profile(I, I, [](auto i) { return i == 101 || (i % 2 == 0 && i != 0) ? 900.0f : 0.0f; }),
        {}};
    // The ends break the pattern: nodes 0 and 1 are both cold and nodes 100 and 101 both hot, so
    // the two faces do not change and nodes 1 and 100 each see only one differing neighbour.
    alternating.expect = {{1, 0, 0}, {1, 1, 360}, {1, 100, 540}, {1, 101, 900}};
    for (std::size_t i = 2; i <= 99; ++i)
      alternating.expect.push_back({1, i, i % 2 ? 720.0f : JUST_UNDER_180});
    cases.push_back(alternating);
  }
  // Heat moves one node a step, so from node 50 it reaches node 101 at step 51, not before. The
  // loss spreads to the left in the same way, but node 1 stays at 900 until the change is large
  // enough to round to the next single, at step 121.
  cases.push_back({"Conservation",
                   profile(I, I, [](auto i) { return i <= 50 ? 900.0f : 0.0f; }),
                   {{1, 49, 900},
                    {1, 50, 540},
                    {1, 51, 360},
                    {1, 52, 0},
                    {1, 101, 0},
                    {50, 101, 0},
                    {51, 101, float_from_bits(0x23285D77)},
                    {100, 100, float_from_bits(0x370CBCD4)},
                    {100, 101, float_from_bits(0x36DF9209)},
                    {120, 1, 900},
                    {121, 1, JUST_UNDER_900},
                    {121, 0, 900},
                    {122, 0, JUST_UNDER_900}}});
  // Heat from node 101 needs 100 steps to reach node 1, where 100 * 0.4^100 is about 1.6e-38, and
  // the face then gets 0.8 of that. Both lie just above the smallest normal single, about
  // 1.18e-38.
  cases.push_back({"SmallestTemperature",
                   profile(I, F, [](auto i) { return i == 101 ? 100.0f : 0.0f; }),
                   {{99, 1, 0},
                    {100, 1, float_from_bits(0x00AEFAFB)},
                    {100, 0, 0},
                    {101, 0, float_from_bits(0x008BFBFC)}}});
  return cases;
}

TEST(AdvanceOneStep, GivesTheKnownProfilesBitForBit) {
  for (StepCase& c : step_cases()) {
    RunState& state = c.start;
    int steps = 0;
    for (const Expect& e : c.expect) {
      // The count only goes forward, so expectations for the same step share one state, and one
      // listed out of order would be read too late.
      for (; steps < e.step; ++steps) advance_one_step(state);
      // Bit patterns are compared because == would take -0 for 0.
      EXPECT_EQ(float_bits(state.temp[e.node]), float_bits(e.value))
          << c.name << ": node " << e.node << " after " << e.step << " steps is "
          << state.temp[e.node] << ", not " << e.value;
    }
    EXPECT_EQ(std::memcmp(state.temp.data(), state.next_temp.data(), sizeof state.temp), 0)
        << c.name;
  }
}

// The faces count half. An insulated face moves by 2K times the difference to its neighbour, which
// at half weight cancels the K times that difference which the neighbour loses, so only rounding
// can change the sum.
double weighted_sum(const RunState& state) {
  double sum = 0.5 * state.temp[0] + 0.5 * state.temp[NODE_COUNT - 1];
  for (std::size_t i = 1; i < NODE_COUNT - 1; ++i) sum += state.temp[i];
  return sum;
}

TEST(AdvanceOneStep, InsulatedWallKeepsItsHeatFor20000Steps) {
  RunState state = profile(I, I, [](auto i) { return i <= 50 ? 900.0f : 0.0f; });
  // 0.5 * 900 for the face and 50 * 900 for nodes 1 to 50.
  ASSERT_EQ(weighted_sum(state), 45450.0);
  double worst = 0.0;
  for (int step = 0; step < 20000; ++step) {
    advance_one_step(state);
    worst = std::max(worst, std::abs(weighted_sum(state) - 45450.0));
  }
  EXPECT_LE(worst, 0.053);
  EXPECT_NEAR(weighted_sum(state), 45450.0293, 0.0001);
  const auto [low, high] = std::minmax_element(state.temp.begin(), state.temp.end());
  // The even profile would be 45450 / 101 = 450, and after 20000 steps both extremes are still
  // about 0.25 away from it.
  EXPECT_EQ(*low, 449.74734f);
  EXPECT_EQ(*high, 450.25324f);
}

// With K at 0.4 a new inner temperature is 0.4, 0.2 and 0.4 parts of three old ones, and an
// insulated face 0.2 and 0.8 parts of two. Such averages stay between the old extremes, which are
// singles themselves, so rounding should not carry a result past them.
TEST(AdvanceOneStep, NeverLeavesTheRangeOfThePreviousProfile) {
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> digit(0, 9);
  for (int run = 0; run < 40; ++run) {
    // Four runs in a row go through all four pairs of face modes, so 40 runs give each pair ten
    // profiles.
    const SideMode left = run % 2 ? I : F;
    const SideMode right = run % 4 < 2 ? I : F;
    RunState state = profile(left, right, [&](auto) { return 100.0f * float(digit(random)); });
    for (int step = 0; step < 300; ++step) {
      const auto [low, high] = std::minmax_element(state.temp.begin(), state.temp.end());
      // The extremes are copied before the step, since low and high point into the array that the
      // step overwrites.
      const float min = *low;
      const float max = *high;
      const float left_face = state.temp[0];
      const float right_face = state.temp[NODE_COUNT - 1];
      advance_one_step(state);
      for (const float t : state.temp) ASSERT_TRUE(t >= min && t <= max) << run << " " << step;
      if (left == F) {
        ASSERT_EQ(float_bits(state.temp[0]), float_bits(left_face));
      }
      if (right == F) {
        ASSERT_EQ(float_bits(state.temp[NODE_COUNT - 1]), float_bits(right_face));
      }
    }
  }
}

}  // namespace
}  // namespace tervanok
