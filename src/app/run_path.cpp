// One run of the program as every main starts it.
#include "app/run_path.hpp"

#include <optional>

#include "app/run_watch.hpp"
#include "console/console.hpp"
#include "driver/run.hpp"

namespace tervanok {

std::string failure_line(const std::exception& error) {
  const std::string what = error.what();
  return what.rfind("tervanok: ", 0) == 0 ? what : "tervanok: " + what;
}

RunEnd run_on_frontend(Frontend& frontend, const Options& options, const RunSetup& setup) {
  RunEnd end;
  std::optional<Console> console;
  try {
    ConsoleOptions console_options;
    console_options.pace = options.pace;
    console_options.fatal_pause = setup.fatal_pause;
    console.emplace(frontend, console_options);
    // The answers of --faces are the first keys the side questions find; --keys follows them.
    for (const Key key : options.faces) console->press_key(key);
    console->type_ahead(options.keys);
    RunWatch watch(*console, setup.write_row, options.stop_after, setup.record);
    watch.type_at_sweep(options.profile);
    run_program(*console, watch, options.diffusion_number.value_or(ORIGINAL_DIFFUSION_NUMBER));
  } catch (const ProgramEnd& program_end) {
    end.status = program_end.status;
    end.reason = program_end.reason;
  } catch (const std::exception& error) {
    end.status = 1;
    end.failure = failure_line(error);
  } catch (...) {
    end.status = 1;
    end.failure = UNEXPECTED_FAILURE;
  }
  if (console) {
    end.screen = console->screen();
    end.keys = console->keys_taken();
  }
  // Put back once, whatever happened. A put-back that fails is said too, but never hides what
  // came first.
  try {
    frontend.restore();
  } catch (const std::exception& error) {
    if (end.failure.empty()) end.failure = failure_line(error);
    end.status = 1;
  } catch (...) {
    if (end.failure.empty()) end.failure = UNEXPECTED_FAILURE;
    end.status = 1;
  }
  return end;
}

}  // namespace tervanok
