// Whole processes, started and waited for: the program's start-up and its scripted run to the
// "Overflow" report, beside an empty program and the bare x87 loop of the same schedule.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs a program to its end with its output thrown away; a failure stops the benchmark.
void run(benchmark::State& bench, const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (failed != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    bench.SkipWithError(("could not run " + command[0]).c_str());
  }
}

void BM_Process(benchmark::State& bench, const std::vector<std::string>& command) {
  for (auto _ : bench) run(bench, command);
}

const std::string PROGRAM = TERVANOK_BINARY;
// The keys of a whole run: the left face fixed at 900, the right insulated, a cold wall.
const std::string WHOLE_RUN = "--keys=f9i" + std::string(100, '0');

BENCHMARK_CAPTURE(BM_Process, empty_program, {EMPTY_BINARY})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The same with the C++ library loaded, as every C++ program has it: what no start-up of the
// program can go below.
BENCHMARK_CAPTURE(BM_Process, empty_cxx_program, {EMPTY_CXX_BINARY})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// The title screen and the first question, where the typed keys run out and the run ends.
BENCHMARK_CAPTURE(BM_Process, start_up, {PROGRAM, "--ui=none", "--keys="})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, bare_x87_schedule, {BARE_X87_BINARY})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Process, scripted_whole_run, {PROGRAM, "--ui=none", WHOLE_RUN})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
