// How fast the conduction step and a whole schedule of batches run, beside the bare x87 loop.
#include <benchmark/benchmark.h>

#include "bare_x87.hpp"
#include "console/console.hpp"
#include "console/script/script_frontend.hpp"
#include "driver/run.hpp"
#include "hot_left_face.hpp"
#include "model/conduction.hpp"
#include "plot/plot.hpp"

namespace tervanok {
namespace {

void BM_AdvanceOneStep(benchmark::State& bench) {
  RunState state = hot_left_face();
  for (auto _ : bench) {
    advance_one_step(state);
    benchmark::DoNotOptimize(state.temp.data());
  }
  // One step updates the 100 interior nodes and the insulated face.
  bench.counters["node_updates"] = benchmark::Counter(
      static_cast<double>(bench.iterations()) * 101.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AdvanceOneStep);

// All 32 batches, 118046 steps with their polls and traces, up to the "Overflow" report, on a
// front end that shows nothing.
void BM_WholeSchedule(benchmark::State& bench) {
  for (auto _ : bench) {
    ScriptFrontend frontend;
    Console console(frontend);
    RunState state = hot_left_face();
    run_whole_schedule(console, state);
    benchmark::DoNotOptimize(state.temp.data());
  }
}
BENCHMARK(BM_WholeSchedule)->Unit(benchmark::kMillisecond);

// The yardstick: the same 118046 steps in the bare x87 loop, with nothing between them.
void BM_BareX87Schedule(benchmark::State& bench) {
  for (auto _ : bench) {
    bare::Wall wall = bare::hot_left_face();
    benchmark::DoNotOptimize(bare::whole_schedule(wall));
    benchmark::DoNotOptimize(wall.temp);
  }
}
BENCHMARK(BM_BareX87Schedule)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tervanok
