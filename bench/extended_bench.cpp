// The conduction step in every path (the program's choice, the x87, the software arithmetic, each
// with a certified double kernel in front), against the yardstick of a bare x87 loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "bare_x87.hpp"
#include "state/run_state.hpp"
#include "step_paths.hpp"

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

void count_per_run(benchmark::State& bench) {
  const auto per_run = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
  bench.counters["per_step"] = benchmark::Counter(RUN_STEPS, per_run);
  // Each step updates the 100 interior nodes and an insulated face.
  bench.counters["per_node"] = benchmark::Counter(RUN_STEPS * 101.0, per_run);
}

// One iteration is a whole run of steps, so that every stage of a run counts as it does there.
void whole_run_of_steps(benchmark::State& bench, paths::Run run, int profile) {
  const RunState start = starting_profile(profile);
  for (auto _ : bench) {
    RunState state = start;
    run(state, RUN_STEPS);
    benchmark::DoNotOptimize(state.temp.data());
  }
  count_per_run(bench);
}

// The yardstick on the same profiles.
void BM_BareX87Steps(benchmark::State& bench) {
  const RunState start = starting_profile(static_cast<int>(bench.range(0)));
  bare::Wall wall{};
  std::copy(start.temp.begin(), start.temp.end(), wall.temp);
  std::copy(start.next_temp.begin(), start.next_temp.end(), wall.next);
  wall.left_insulated = start.left_mode == SideMode::Insulated;
  wall.right_insulated = start.right_mode == SideMode::Insulated;
  for (auto _ : bench) {
    bare::Wall running = wall;
    for (int i = 0; i < RUN_STEPS; ++i) bare::step(running, start.diffusion_number);
    benchmark::DoNotOptimize(running.temp);
  }
  count_per_run(bench);
}
BENCHMARK(BM_BareX87Steps)->ArgName("profile")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every path this build and this processor have, registered by name.
const bool REGISTERED = [] {
  int count = 0;
  const paths::Path* all = paths::all(count);
  for (int p = 0; p < count; ++p) {
    if (all[p].run == nullptr) continue;
    for (int profile = 0; profile < 2; ++profile) {
      const std::string name =
          std::string("BM_Steps/") + all[p].name + "/profile:" + std::to_string(profile);
      benchmark::RegisterBenchmark(name.c_str(), whole_run_of_steps, all[p].run, profile)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace tervanok
