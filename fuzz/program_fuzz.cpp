// Fuzzes the whole program under a key script: every run must end by one of its known ends, with
// the emulated screen in a consistent state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/exit_status.hpp"
#include "console/console.hpp"
#include "console/script/script_frontend.hpp"
#include "driver/run.hpp"

namespace {

using namespace tervanok;

bool consistent(const Screen& screen) {
  const bool graphics = screen.mode() == ScreenMode::Graphics;
  if (screen.columns() != (graphics ? Screen::GRAPHICS_COLUMNS : 80)) return false;
  if (screen.viewport_top() < 1 || screen.viewport_top() > screen.viewport_bottom() ||
      screen.viewport_bottom() > Screen::ROWS - 1) {
    return false;
  }
  if (screen.cursor_row() < screen.viewport_top() ||
      screen.cursor_row() > screen.viewport_bottom() || screen.cursor_column() < 1 ||
      screen.cursor_column() > screen.columns() + 1) {
    return false;
  }
  for (int y = 0; y < Screen::HEIGHT; ++y) {
    for (int x = 0; x < Screen::WIDTH; ++x) {
      if (screen.pixel(x, y) > 3) return false;
    }
  }
  return true;
}

}  // namespace

// Each byte is a key; a NUL and the byte after it are one extended key.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptFrontend frontend;
  Console console(frontend);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      console.press_key(Key::extended(data[++i]));
    } else {
      console.press_key(Key::character(data[i]));
    }
  }
  RunObserver observer;
  try {
    run_program(console, observer);
  } catch (const ProgramEnd& end) {
    const bool known = end.reason == EndReason::Stopped || end.reason == EndReason::Overflow ||
                       end.reason == EndReason::InputEnded;
    if (!known || exit_status(end) != 0 || !consistent(console.screen())) std::abort();
    return 0;
  }
  std::abort();  // run_program never returns
}
