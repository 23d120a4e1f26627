// How fast a screenshot is written: the plot of a whole run as PNG, at scales 1 and 3, with the
// size of the file beside the time.
#include <benchmark/benchmark.h>

#include "console/console.hpp"
#include "console/png/png_file.hpp"
#include "console/screen_image.hpp"
#include "console/script/script_frontend.hpp"
#include "driver/run.hpp"
#include "hot_left_face.hpp"
#include "plot/plot.hpp"

namespace tervanok {
namespace {

// The picture of all 32 batches from a hot left face, as the program leaves it for --screenshot.
Image whole_run_picture() {
  ScriptFrontend frontend;
  Console console(frontend);
  RunState state = hot_left_face();
  run_whole_schedule(console, state);
  return render_screen(console.screen());
}

void BM_Png(benchmark::State& bench) {
  const Image picture = scale_to_display(whole_run_picture(), static_cast<int>(bench.range(0)));
  std::size_t bytes = 0;
  for (auto _ : bench) {
    const std::string file = encode_png(picture);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  bench.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Png)->ArgName("scale")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tervanok
