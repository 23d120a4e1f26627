// The web page's program: the run in the browser front end, its profile log handed to the page.
#include <emscripten.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/profile_log.hpp"
#include "app/run_watch.hpp"
#include "console/browser/browser_frontend.hpp"
#include "console/console.hpp"
#include "driver/run.hpp"

namespace tervanok {
namespace {

// The page keeps the rows and offers them as the same CSV that --profile-log writes.
EM_JS(void, page_log, (const char* text), { Module["page"].log(UTF8ToString(text)); });

// The run is over: why, in a word the page knows, and the status the program ended with.
EM_JS(void, page_ended, (const char* reason, int status),
      { Module["page"].ended(UTF8ToString(reason), status); });

// The page's query asked for something the program does not take.
EM_JS(void, page_failed, (const char* message), { Module["page"].failed(UTF8ToString(message)); });

const char* reason_name(EndReason reason) {
  switch (reason) {
    case EndReason::Stopped:
      return "stopped";
    case EndReason::Overflow:
      return "overflow";
    case EndReason::IllegalFunctionCall:
      return "illegal-function-call";
    case EndReason::InputEnded:
      return "input-ended";
    case EndReason::DisplayLost:
      return "display-lost";
    case EndReason::Signalled:
      return "signalled";
  }
  return "stopped";
}

// The page passes what its query asks for as the command line's options (keys, stop-after,
// pace, diffusion-number); the others mean nothing here and are left alone.
int run_page(const std::vector<std::string>& args) {
  const ParsedCommandLine parsed = parse_command_line(args);
  if (!parsed.error.empty()) {
    page_failed(("tervanok: " + parsed.error).c_str());
    return 2;
  }
  BrowserFrontend frontend;
  ConsoleOptions console_options;
  console_options.pace = parsed.options.pace;
  console_options.fatal_pause = std::chrono::milliseconds(1000);
  Console console(frontend, console_options);
  for (const Key key : parsed.options.keys) console.press_key(key);
  page_log(profile_log_header().c_str());
  RunWatch watch(
      console, [](std::string_view row) { page_log(std::string(row).c_str()); },
      parsed.options.stop_after);

  EndReason reason = EndReason::Stopped;
  int status = 0;
  try {
    run_program(console, watch,
                parsed.options.diffusion_number.value_or(ORIGINAL_DIFFUSION_NUMBER));
  } catch (const ProgramEnd& end) {
    reason = end.reason;
    status = end.status;
  }
  frontend.restore();
  page_ended(reason_name(reason), status);
  return status;
}

}  // namespace
}  // namespace tervanok

int main(int argc, char** argv) {
  return tervanok::run_page(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
