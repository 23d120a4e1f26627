// What one trace of the plot costs the terminal, in bytes and in time, in each way of drawing it:
// braille at the usual sizes, sixel and kitty images at whole scales.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/script/script_frontend.hpp"
#include "console/terminal/kitty_image.hpp"
#include "console/terminal/sixel_image.hpp"
#include "console/terminal/terminal_render.hpp"
#include "driver/run.hpp"
#include "plot/plot.hpp"

namespace tervanok {
namespace {

constexpr int BATCHES = 8;

// Keeps the screen as it stands after the profile entry and after each batch.
class ScreenKeeper final : public RunObserver {
 public:
  explicit ScreenKeeper(Console& console) : console_(console) {}
  void traced(int batch, long, const RunState&) override {
    screens.push_back(console_.screen());
    if (batch == BATCHES) console_.press_key(Key::character(' '));
  }
  std::vector<Screen> screens;

 private:
  Console& console_;
};

// The typical run: the left face fixed at 900, the right insulated, every node 0.
std::vector<Screen> traced_screens() {
  ScriptFrontend frontend;
  Console console(frontend);
  for (const char c : "f9i" + std::string(100, '0')) {
    console.press_key(Key::character(static_cast<unsigned char>(c)));
  }
  ScreenKeeper keeper(console);
  try {
    run_program(console, keeper);
  } catch (const ProgramEnd&) {
  }
  return keeper.screens;
}

// Arguments: the terminal's columns and rows and its colour depth.
void BM_TraceInCells(benchmark::State& bench) {
  const std::vector<Screen> screens = traced_screens();
  TerminalTraits traits;
  traits.colours = static_cast<ColourDepth>(bench.range(2));
  const TerminalSize size{static_cast<int>(bench.range(0)), static_cast<int>(bench.range(1))};
  const Layout layout = choose_layout(screens.front(), traits, size);
  const TermFrame first = compose(screens.front(), layout, size, traits, ATTRIBUTES_BY_IMPORTANCE);
  double bytes = 0;
  std::size_t traces = 0;
  for (auto _ : bench) {
    TermFrame shown = first;
    for (std::size_t k = 1; k < screens.size(); ++k) {
      TermFrame next = compose(screens[k], layout, size, traits, ATTRIBUTES_BY_IMPORTANCE);
      const std::string update = encode_cells(&shown, next, traits);
      bytes += static_cast<double>(update.size());
      ++traces;
      benchmark::DoNotOptimize(update.data());
      shown = std::move(next);
    }
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(traces));
  bench.counters["bytes_per_trace"] = bytes / static_cast<double>(traces);
  bench.counters["bytes_first_frame"] =
      static_cast<double>(encode_cells(nullptr, first, traits).size());
}
BENCHMARK(BM_TraceInCells)
    ->ArgNames({"columns", "rows", "depth"})
    ->Args({160, 50, static_cast<int>(ColourDepth::TrueColour)})
    ->Args({160, 50, static_cast<int>(ColourDepth::Palette256)})
    ->Args({132, 43, static_cast<int>(ColourDepth::Palette256)})
    ->Args({100, 32, static_cast<int>(ColourDepth::Palette256)})
    ->Args({80, 24, static_cast<int>(ColourDepth::TrueColour)})
    ->Args({80, 24, static_cast<int>(ColourDepth::Palette256)})
    ->Args({80, 24, static_cast<int>(ColourDepth::Ansi16)})
    ->Unit(benchmark::kMicrosecond);

// An image is sent whole whenever a pixel has changed, encoded by `encode`. Argument: the scale.
void trace_as_image(benchmark::State& bench, std::string (*encode)(const Screen&, int)) {
  const std::vector<Screen> screens = traced_screens();
  const auto scale = static_cast<int>(bench.range(0));
  double bytes = 0;
  std::size_t traces = 0;
  for (auto _ : bench) {
    for (std::size_t k = 1; k < screens.size(); ++k) {
      const std::string image = encode(screens[k], scale);
      bytes += static_cast<double>(image.size());
      ++traces;
      benchmark::DoNotOptimize(image.data());
    }
  }
  bench.SetItemsProcessed(static_cast<std::int64_t>(traces));
  bench.counters["bytes_per_trace"] = bytes / static_cast<double>(traces);
}

void BM_TraceInSixel(benchmark::State& bench) { trace_as_image(bench, encode_sixel); }
BENCHMARK(BM_TraceInSixel)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// A kitty image is a PNG in base64.
void BM_TraceInKitty(benchmark::State& bench) { trace_as_image(bench, encode_kitty); }
BENCHMARK(BM_TraceInKitty)->ArgName("scale")->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tervanok
