// The program's entry: the command line, the choice of front end, the run and its exit status.
#include <chrono>
#include <csignal>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/compare_log.hpp"
#include "app/key_script.hpp"
#include "app/native/frontends.hpp"
#include "app/native/output_file.hpp"
#include "app/native/png_file.hpp"
#include "app/options.hpp"
#include "app/profile_log.hpp"
#include "app/run_path.hpp"
#include "console/screen_image.hpp"

#ifndef TERVANOK_VERSION
#define TERVANOK_VERSION "unknown"
#endif

namespace tervanok {
namespace {

int run(const Options& options) {
  std::unique_ptr<PendingFile> screenshot;
  std::unique_ptr<PendingFile> key_log;
  std::unique_ptr<PendingFile> comparison;
  try {
    if (!options.screenshot.empty()) {
      screenshot = std::make_unique<PendingFile>(options.screenshot, "the screenshot");
    }
    if (!options.key_log.empty()) {
      key_log = std::make_unique<PendingFile>(options.key_log, "the key log");
    }
    if (!options.compare_log.empty()) {
      comparison = std::make_unique<PendingFile>(options.compare_log, "the comparison log");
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

  // The log is opened, and an old one replaced, only once the run can really start.
  std::unique_ptr<RowFile> log;
  try {
    if (!options.profile_log.empty()) {
      log = std::make_unique<RowFile>(options.profile_log, "the profile log");
      log->write_row(profile_log_header());
    }
  } catch (const OutputError& error) {
    frontend.restore();
    std::cerr << error.what() << '\n';
    return 1;
  }

  RunSetup setup;
  setup.watched = choice.interactive;
  setup.fatal_pause =
      choice.interactive ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0);
  if (log) setup.write_row = [&log](std::string_view row) { log->write_row(row); };
  RunRecord record;
  setup.record = &record;
  const RunEnd end = run_on_frontend(frontend, options, setup);

  // Said again where it stays readable once the display is put back.
  if (!end.failure.empty()) std::cerr << end.failure << '\n';
  if (end.reason == EndReason::IllegalFunctionCall) {
    std::cerr << "tervanok: this display cannot show the plot (\"Illegal function call\")\n";
  }
  if (end.reason == EndReason::InputEnded && options.ui == UiChoice::None) {
    std::cerr << "tervanok: the keys of --keys have run out; the run ends here\n";
  }
  try {
    if (key_log) key_log->commit(key_script_text(end.keys));
    if (screenshot) {
      screenshot->commit(
          encode_png(scale_to_display(render_screen(end.screen), options.screenshot_scale)));
    }
    if (comparison) comparison->commit(compare_log(record));
  } catch (const std::exception& error) {
    std::cerr << failure_line(error) << '\n';
    return 1;
  }
  return end.status;
}

}  // namespace
}  // namespace tervanok

namespace {

int start(const std::vector<std::string>& args) {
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

}  // namespace

int main(int argc, char** argv) {
  // A log or picture written into a closed pipe is an error to report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  // The run catches its own; this is for what fails around it, before or after.
  try {
    return start(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const std::exception& error) {
    std::cerr << tervanok::failure_line(error) << '\n';
  } catch (...) {
    std::cerr << tervanok::UNEXPECTED_FAILURE << '\n';
  }
  return 1;
}
