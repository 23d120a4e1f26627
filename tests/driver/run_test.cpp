// The batch loop: its schedule, its polls, its stop key and its "Overflow" end.
#include "driver/run.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/exit_status.hpp"
#include "model/conduction.hpp"
#include "plot/plot.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

using testing::row_text;
using testing::run_to_end;
using testing::TestFrontend;

struct Batch {
  int number;
  long steps;
  std::int16_t batch_steps;
  float steps_per_plot;
};

class Recorder final : public RunObserver {
 public:
  std::vector<Batch> batches;
  std::function<void(int)> on_batch;
  void traced(int batch, long steps, const RunState& state) override {
    batches.push_back({batch, steps, state.batch_steps, state.steps_per_plot});
    if (on_batch) on_batch(batch);
  }
};

// The left face fixed at 900, the rest at 0, on the plot's frame.
RunState hot_left_face(Console& console) {
  RunState state = testing::constants_set();
  state.temp[0] = state.next_temp[0] = 900.0f;
  draw_plot_frame(console, state);
  return state;
}

TEST(RunBatches, FollowsTheScheduleAndEndsWithOverflowAfterBatch32) {
  TestFrontend frontend;
  Console console(frontend);
  RunState state = hot_left_face(console);
  Recorder recorder;
  int polls_by_the_last_trace = 0;
  recorder.on_batch = [&](int) { polls_by_the_last_trace = frontend.takes; };
  const ProgramEnd end = run_to_end([&] { run_batches(console, state, recorder); });

  const std::vector<int> lengths = {8,    10,   14,   18,   23,    30,    39,    50,
                                    65,   85,   110,  143,  186,   242,   315,   409,
                                    532,  692,  900,  1170, 1520,  1977,  2569,  3340,
                                    4342, 5645, 7339, 9540, 12402, 16123, 20960, 27248};
  const std::vector<long> totals = {8,     18,    32,    50,    73,    103,   142,   192,
                                    257,   342,   452,   595,   781,   1023,  1338,  1747,
                                    2279,  2971,  3871,  5041,  6561,  8538,  11107, 14447,
                                    18789, 24434, 31773, 41313, 53715, 69838, 90798, 118046};
  ASSERT_EQ(recorder.batches.size(), 32U);
  for (std::size_t i = 0; i < 32; ++i) {
    EXPECT_EQ(recorder.batches[i].number, int(i) + 1);
    EXPECT_EQ(recorder.batches[i].batch_steps, lengths[i]) << "batch " << i + 1;
    EXPECT_EQ(recorder.batches[i].steps, totals[i]) << "batch " << i + 1;
  }
  EXPECT_EQ(recorder.batches[0].steps_per_plot, 8.0f);
  EXPECT_EQ(recorder.batches[1].steps_per_plot, 10.399999618530273f);
  EXPECT_EQ(recorder.batches[2].steps_per_plot, 13.519998550415039f);
  EXPECT_EQ(recorder.batches[31].steps_per_plot, 27247.927734375f);
  EXPECT_EQ(state.steps_per_plot, 35422.3046875f);

  EXPECT_EQ(end.reason, EndReason::Overflow);
  EXPECT_EQ(exit_status(end), 0);
  EXPECT_EQ(polls_by_the_last_trace, 118046);  // one poll a step
  // After the 32nd trace no poll: the only look at the keys is the report's, to throw them away.
  EXPECT_EQ(frontend.takes, 118046 + 1);
  EXPECT_EQ(state.temp[0], 900.0f);
  EXPECT_EQ(row_text(console.screen(), 2, 1, 8), "Overflow");
  EXPECT_EQ(row_text(console.screen(), 5, 1, 31), "Hit any key to return to system");
}

TEST(RunBatches, PollsBeforeEveryStepAndStopsAtTheFirstKey) {
  // A key that arrives at poll k stops the run after exactly k - 1 steps, across batch ends too.
  for (int k = 1; k <= 40; ++k) {
    TestFrontend frontend;
    frontend.key_at_take[k] = Key::character('q');
    Console console(frontend);
    RunState state = hot_left_face(console);
    RunState expected = state;
    for (int i = 1; i < k; ++i) advance_one_step(expected);
    Recorder recorder;
    const ProgramEnd end = run_to_end([&] { run_batches(console, state, recorder); });
    EXPECT_EQ(end.reason, EndReason::Stopped);
    EXPECT_EQ(exit_status(end), 0);
    EXPECT_EQ(frontend.takes, k);
    EXPECT_EQ(std::memcmp(state.temp.data(), expected.temp.data(), sizeof state.temp), 0) << k;
  }
}

TEST(RunBatches, AKeyDuringATraceStopsBeforeTheNextBatchHasStarted) {
  TestFrontend frontend;
  Console console(frontend);
  RunState state = hot_left_face(console);
  Recorder recorder;
  recorder.on_batch = [&](int batch) {
    if (batch == 2) console.press_key(Key::character(' '));
  };
  console.press_key(Key{});  // the empty key is no key
  const ProgramEnd end = run_to_end([&] { run_batches(console, state, recorder); });
  EXPECT_EQ(end.reason, EndReason::Stopped);
  EXPECT_EQ(recorder.batches.size(), 2U);
  EXPECT_EQ(frontend.takes, 19);     // 18 steps, then the poll that found the key
  EXPECT_EQ(state.batch_steps, 14);  // the third batch had its length
  EXPECT_EQ(state.steps_per_plot, 13.519998550415039f);
}

// A front end asked only at the console's first look at the clock, as a real one is asked seldom:
// nearly every poll of the batches is quiet, so they take their steps many at once.
class SeldomAskedFrontend final : public Frontend {
 public:
  bool can_show_graphics() const override { return true; }
  void show(const Screen&) override {}
  InputReport take_keys(KeyQueue&) override { return {}; }
  InputReport wait_for_input(KeyQueue&, Clock::time_point) override {
    return {InputEvent::InputEnded};
  }
  Clock::duration input_interval() const override { return std::chrono::hours(1); }
  void sound_bell() override {}
  void restore() override {}
};

// Whether the profile is the one a number of steps one at a time give.
bool same_steps(const RunState& run, const RunState& start, long steps) {
  RunState expected = start;
  for (long i = 0; i < steps; ++i) advance_one_step(expected);
  return std::memcmp(run.temp.data(), expected.temp.data(), sizeof run.temp) == 0 &&
         std::memcmp(run.next_temp.data(), expected.next_temp.data(), sizeof run.next_temp) == 0;
}

TEST(RunBatches, StepsBetweenQuietPollsAsOneAtATime) {
  // A key with a place stops the run after exactly that many steps, wherever the place falls:
  // beside the console's looks at the clock, at a batch's end, in the last batch. Left alone, the
  // run ends with "Overflow" after the whole schedule.
  for (const long place : {1L, 8L, 62L, 63L, 64L, 65L, 128L, 1000L, 31773L, 118045L, -1L}) {
    SeldomAskedFrontend frontend;
    Console console(frontend);
    RunState state = hot_left_face(console);
    const RunState start = state;
    const KeyRecord typed{{Key::character('q'), static_cast<std::uint64_t>(place)}};
    if (place >= 0) console.type_ahead(typed);
    Recorder recorder;
    const ProgramEnd end = run_to_end([&] { run_batches(console, state, recorder); });
    const long steps = place >= 0 ? place : 118046L;
    EXPECT_EQ(end.reason, place >= 0 ? EndReason::Stopped : EndReason::Overflow) << place;
    EXPECT_TRUE(same_steps(state, start, steps)) << place;
    if (place >= 0) {
      // Stopped at the poll before step `place + 1`, in its batch.
      const long before = recorder.batches.empty() ? 0 : recorder.batches.back().steps;
      EXPECT_EQ(state.step_index, place - before + 1) << place;
      // Where the step's node loop leaves its counter, unless a trace has come since.
      if (place > before) {
        EXPECT_EQ(state.node, static_cast<std::int16_t>(NODE_COUNT)) << place;
      }
    } else {
      ASSERT_EQ(recorder.batches.size(), 32U);
      EXPECT_EQ(recorder.batches.back().steps, 118046);
    }
  }
}

TEST(RunBatches, ABatchAsLongAsTheStepCounterHoldsEndsWithOverflowAtItsLastStep) {
  // The counter's last value, 32767, is the last step: the next one would not fit, so the run is
  // reported after it, before any trace, however the steps before it were taken.
  for (const bool seldom_asked : {false, true}) {
    SeldomAskedFrontend seldom;
    TestFrontend every_poll;
    Console console(seldom_asked ? static_cast<Frontend&>(seldom) : every_poll);
    RunState state = hot_left_face(console);
    state.steps_per_plot = 32767.0f;
    const RunState start = state;
    Recorder recorder;
    const ProgramEnd end = run_to_end([&] { run_batches(console, state, recorder); });
    EXPECT_EQ(end.reason, EndReason::Overflow);
    EXPECT_TRUE(recorder.batches.empty());
    EXPECT_EQ(state.step_index, 32767);
    EXPECT_EQ(state.node, static_cast<std::int16_t>(NODE_COUNT));
    EXPECT_TRUE(same_steps(state, start, 32767)) << seldom_asked;
  }
}

TEST(RoundToInt16, RoundsToNearestEvenWithinSixteenBits) {
  struct Case {
    float value;
    int result;  // or none: the "Overflow" report
    bool overflow;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {2.5f, 2, false},
      {3.5f, 4, false},
      {32766.5f, 32766, false},
      {32767.25f, 32767, false},
      {32767.5f, 0, true},
      {-2.5f, -2, false},
      {-3.5f, -4, false},
      {-32767.5f, -32768, false},
      {-32768.0f, -32768, false},
      {-32768.5f, -32768, false},
      {-32768.75f, 0, true},
      {0.0f, 0, false},
      {8.0f, 8, false},
      {35422.3046875f, 0, true},
      {inf, 0, true},
      {-inf, 0, true},
      {std::nanf(""), 0, true},
  };
  for (const Case& c : cases) {
    TestFrontend frontend;
    Console console(frontend);
    if (c.overflow) {
      const ProgramEnd end = run_to_end([&] { round_to_int16(console, c.value); });
      EXPECT_EQ(end.reason, EndReason::Overflow) << c.value;
      EXPECT_EQ(row_text(console.screen(), 2, 1, 9), "Overflow ") << c.value;
    } else {
      EXPECT_EQ(round_to_int16(console, c.value), c.result) << c.value;
    }
  }
}

}  // namespace
}  // namespace tervanok
