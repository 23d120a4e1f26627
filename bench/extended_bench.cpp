// The conduction step in the FPU's double-extended arithmetic and in the software one.
#include <benchmark/benchmark.h>

#include <random>

#include "model/conduction.hpp"
#include "model/extended.hpp"
#include "model/soft_extended.hpp"

namespace tervanok {
namespace {

constexpr int RUN_STEPS = 118046;  // all 32 batches of a run

// Starting profiles: heat entering a cold wall (its thin front reaches the smallest values), and
// keyed digits everywhere.
RunState starting_profile(int which) {
  RunState state;
  state.diffusion_number = 0.4f;
  if (which == 0) {
    state.left_mode = SideMode::Fixed;
    state.right_mode = SideMode::Insulated;
    state.temp[0] = state.next_temp[0] = 900.0f;
  } else {
    std::mt19937 random(1986);
    std::uniform_int_distribution<int> digit(0, 9);
    for (std::size_t i = 0; i < NODE_COUNT; ++i) {
      state.temp[i] = state.next_temp[i] = 100.0f * static_cast<float>(digit(random));
    }
    state.left_mode = SideMode::Insulated;
  }
  return state;
}

// One iteration is a whole run of steps, so that every stage of a run counts as it does there.
// The step is called as the program calls it, out of line, in either arithmetic alike.
template <class X>
void BM_WholeRunOfSteps(benchmark::State& bench) {
  void (*step)(RunState&) = advance_one_step_in<X>;
  benchmark::DoNotOptimize(step);
  const RunState start = starting_profile(static_cast<int>(bench.range(0)));
  for (auto _ : bench) {
    RunState state = start;
    for (int i = 0; i < RUN_STEPS; ++i) step(state);
    benchmark::DoNotOptimize(state.temp.data());
  }
  const auto per_run = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  bench.counters["per_step"] = benchmark::Counter(RUN_STEPS, per_run);
  // Each step updates the 100 interior nodes and an insulated face.
  bench.counters["per_node"] = benchmark::Counter(RUN_STEPS * 101.0, per_run);
}

#if defined(TERVANOK_HARDWARE_EXTENDED)
BENCHMARK_TEMPLATE(BM_WholeRunOfSteps, HardwareExtended)
    ->ArgName("profile")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
#endif
BENCHMARK_TEMPLATE(BM_WholeRunOfSteps, SoftExtended)
    ->ArgName("profile")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tervanok
