// How fast the profile log's rows are written: a row of the wall after all 32 batches from a hot
// left face, in the program's own shortest decimals and in the slow search with printf and strtof
// that the page once used (the tests' reference).
#include <benchmark/benchmark.h>

#include <charconv>

#include "app/profile_log.hpp"
#include "console/console.hpp"
#include "console/script/script_frontend.hpp"
#include "hot_left_face.hpp"
#include "support/shortest_by_search.hpp"

namespace tervanok {
namespace {

RunState settled_wall() {
  ScriptFrontend frontend;
  Console console(frontend);
  RunState state = hot_left_face();
  run_whole_schedule(console, state);
  return state;
}

std::string row_by_the_program(const RunState& state) { return profile_log_row(32, 118046, state); }

std::string row_by_search(const RunState& state) {
  std::string row = "32,118046";
  for (const float t : state.temp) row += "," + testing::shortest_single_by_search(t);
  return row;
}

std::string row_by_to_chars(const RunState& state) {
  std::string row = "32,118046";
  for (const float t : state.temp) {
    char text[32];
    text[0] = ',';
    row.append(text, std::to_chars(text + 1, text + sizeof text, t).ptr);
  }
  return row;
}

// The same row of the same wall, each way; the way a template argument, so that it inlines as the
// program's own call does.
template <std::string (*make_row)(const RunState&)>
void BM_ProfileLogRow(benchmark::State& bench) {
  const RunState state = settled_wall();
  for (auto _ : bench) {
    const std::string row = make_row(state);
    benchmark::DoNotOptimize(row.data());
  }
}
BENCHMARK_TEMPLATE(BM_ProfileLogRow, row_by_the_program)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ProfileLogRow, row_by_search)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ProfileLogRow, row_by_to_chars)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tervanok
