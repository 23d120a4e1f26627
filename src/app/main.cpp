// The program's entry: the command line, the choice of front end, the run and its exit status.
#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frontends.hpp"
#include "app/options.hpp"
#include "app/output_file.hpp"
#include "app/png_file.hpp"
#include "app/profile_log.hpp"
#include "console/console.hpp"
#include "console/screen_image.hpp"
#include "driver/run.hpp"

#ifndef TERVANOK_VERSION
#define TERVANOK_VERSION "unknown"
#endif

namespace tervanok {
namespace {

// What the command line watches of a run: the profile log and the stop key of --stop-after.
class RunWatch final : public RunObserver {
 public:
  RunWatch(Console& console, RowFile* log, int stop_after)
      : console_(console), log_(log), stop_after_(stop_after) {}

  void profile_entered(const RunState& state) override {
    if (log_) log_->write_row(profile_log_row(0, 0, state));
  }

  void batch_traced(int batch, long steps, const RunState& state) override {
    if (log_) log_->write_row(profile_log_row(batch, steps, state));
    // The key arrives while the trace is on the screen, so the poll before the next step finds it.
    if (batch == stop_after_) console_.press_key(Key::character(' '));
  }

 private:
  Console& console_;
  RowFile* log_;
  int stop_after_;
};

int run(const Options& options) {
  std::unique_ptr<RowFile> log;
  std::unique_ptr<PendingFile> screenshot;
  try {
    if (!options.profile_log.empty()) {
      log = std::make_unique<RowFile>(options.profile_log, "the profile log");
      log->write_row(profile_log_header());
    }
    if (!options.screenshot.empty()) {
      screenshot = std::make_unique<PendingFile>(options.screenshot, "the screenshot");
    }
  } catch (const OutputError& error) {
    std::cerr << error.what() << '\n';
    return 1;
  }

  FrontendChoice choice = start_frontend(options.ui);
  if (!choice.frontend) {
    std::cerr << choice.why << '\n';
    return 1;
  }
  Frontend& frontend = *choice.frontend;
  ConsoleOptions console_options;
  console_options.pace = options.pace;
  console_options.fatal_pause =
      choice.interactive ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0);
  Console console(frontend, console_options);
  for (const Key key : options.keys) console.press_key(key);
  RunWatch watch(console, log.get(), options.stop_after);

  int status = 0;
  std::optional<EndReason> reason;
  std::string failure;
  try {
    run_program(console, watch);
  } catch (const ProgramEnd& end) {
    status = end.status;
    reason = end.reason;
  } catch (const OutputError& error) {
    status = 1;
    failure = error.what();
  }
  frontend.restore();

  if (!failure.empty()) std::cerr << failure << '\n';
  if (reason == EndReason::InputEnded && options.ui == UiChoice::None) {
    std::cerr << "tervanok: the keys of --keys have run out; the run ends here\n";
  }
  if (screenshot) {
    try {
      screenshot->commit(
          encode_png(scale_to_display(render_screen(console.screen()), options.screenshot_scale)));
    } catch (const OutputError& error) {
      std::cerr << error.what() << '\n';
      return 1;
    }
  }
  return status;
}

}  // namespace
}  // namespace tervanok

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const tervanok::ParsedCommandLine parsed = tervanok::parse_command_line(args);
  if (!parsed.error.empty()) {
    std::cerr << "tervanok: " << parsed.error << '\n';
    return 2;
  }
  if (parsed.options.help) {
    std::cout << tervanok::help_text();
    return 0;
  }
  if (parsed.options.version) {
    std::cout << "tervanok " << TERVANOK_VERSION << '\n';
    return 0;
  }
  return tervanok::run(parsed.options);
}
