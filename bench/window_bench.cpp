// What a picture of the plot costs the window: the screen resampled to the 4:3 place of the
// picture at the usual window sizes, each time the screen changes.
#include <benchmark/benchmark.h>

#include "console/console.hpp"
#include "console/screen_image.hpp"
#include "console/script/script_frontend.hpp"
#include "console/window/window_layout.hpp"
#include "plot/plot.hpp"

namespace tervanok {
namespace {

void resample_plot(benchmark::State& state) {
  ScriptFrontend frontend;
  Console console(frontend);
  RunState run;
  draw_plot_frame(console, run);
  const Image picture = render_screen(console.screen());
  const WindowLayout layout =
      lay_out_window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        resample_picture(picture, layout.picture.width, layout.picture.height));
  }
}
// The window a 1280 x 1024 desktop opens, that desktop in full screen, a 1920 x 1080 one.
BENCHMARK(resample_plot)
    ->Args({960, 720})
    ->Args({1280, 1024})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tervanok
