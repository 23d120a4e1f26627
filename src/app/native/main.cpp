// The program's entry: the command line, the choice of front end, the run and its exit status.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/compare_log.hpp"
#include "app/exit_status.hpp"
#include "app/key_script.hpp"
#include "app/native/chart_file.hpp"
#include "app/native/frontends.hpp"
#include "app/native/output_file.hpp"
#include "app/native/process_setup.hpp"
#include "app/native/screenshot_file.hpp"
#include "app/options.hpp"
#include "app/profile_log.hpp"
#include "app/run_path.hpp"
#include "console/screen_image.hpp"

#ifndef TERVANOK_VERSION
#define TERVANOK_VERSION "unknown"
#endif

namespace tervanok {
namespace {

// How the process ends: with a status, or by a signal (whose status is then 128 + its number).
struct Exit {
  int status = 0;
  int signal = 0;
};

Exit run(const Options& options) {
  // Every file first, before a display starts: two options that would spoil each other's file
  // are a bad command line, and a file that cannot be written is said at once.
  const OutputTarget shot_target = find_output_target(options.screenshot);
  const OutputTarget log_target = find_output_target(options.profile_log);
  const OutputTarget key_log_target = find_output_target(options.key_log);
  const OutputTarget comparison_target = find_output_target(options.compare_log);
  const OutputTarget chart_target = find_output_target(options.chart);
  const std::string clash = same_file_refusal({{"--screenshot", &shot_target},
                                               {"--profile-log", &log_target},
                                               {"--key-log", &key_log_target},
                                               {"--compare-log", &comparison_target},
                                               {"--chart", &chart_target}});
  if (!clash.empty()) {
    print_on_standard_error(clash);
    return {2, 0};
  }
  if (const std::string why = chart_unavailable(options); !why.empty()) {
    print_on_standard_error(why);
    return {1, 0};
  }
  if (!options.screenshot.empty()) {
    if (const std::string why = screenshot_unavailable(); !why.empty()) {
      print_on_standard_error(why);
      return {1, 0};
    }
  }
  std::unique_ptr<PendingFile> screenshot;
  std::unique_ptr<PendingFile> key_log;
  std::unique_ptr<PendingFile> comparison;
  // The log is created, or an old one replaced, only with its first row.
  std::unique_ptr<RowFile> log;
  std::unique_ptr<PendingFile> chart;
  try {
    if (!options.screenshot.empty()) {
      screenshot = std::make_unique<PendingFile>(shot_target, "the screenshot");
    }
    if (!options.profile_log.empty()) {
      log = std::make_unique<RowFile>(log_target, "the profile log", profile_log_header());
    }
    if (!options.key_log.empty()) {
      key_log = std::make_unique<PendingFile>(key_log_target, "the key log");
    }
    if (!options.compare_log.empty()) {
      comparison = std::make_unique<PendingFile>(comparison_target, "the comparison log");
    }
    if (!options.chart.empty()) chart = std::make_unique<PendingFile>(chart_target, "the chart");
  } catch (const OutputError& error) {
    print_on_standard_error(error.what());
    return {1, 0};
  }

  FrontendChoice choice = start_frontend(options.ui);
  if (!choice.frontend) {
    print_on_standard_error(choice.why);
    return {1, 0};
  }
  Frontend& frontend = *choice.frontend;

  RunSetup setup;
  setup.watched = choice.interactive;
  setup.fatal_pause =
      choice.interactive ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0);
  if (log) setup.write_row = [&log](std::string_view row) { log->write_row(row); };
  RunRecord record;
  setup.record = &record;
  setup.keep_screen = screenshot != nullptr;
  const RunEnd end = run_on_frontend(frontend, options, setup);

  // Said where it stays readable once the display is put back.
  if (!end.failure.empty()) print_on_standard_error(end.failure);
  if (end.reason) {
    const std::string_view line = end_line(*end.reason);
    if (!line.empty()) print_on_standard_error(line);
  }
  // What the run leaves, each named where memory runs out while it is made.
  const auto made = [](const std::string& what, const std::function<std::string()>& make) {
    try {
      return make();
    } catch (const std::bad_alloc&) {
      throw OutputError("tervanok: out of memory for " + what);
    }
  };
  try {
    if (key_log) key_log->commit(made("the key log", [&] { return key_script_text(end.keys); }));
    if (screenshot && end.screen) {
      const Image shown = render_screen(*end.screen);
      const int width = shown.width * options.screenshot_scale;
      const std::string what = "the screenshot of " + std::to_string(width) + " x " +
                               std::to_string(width * 3 / 4) + " pixels";
      screenshot->commit(made(what, [&] {
        return encode_screenshot(scale_to_display(shown, options.screenshot_scale));
      }));
    }
    if (comparison) {
      comparison->commit(made("the comparison log", [&] { return compare_log(record); }));
    }
    if (chart) chart->commit(made("the chart", [&] { return make_chart(record, options); }));
  } catch (const std::exception& error) {
    print_on_standard_error(failure_line(error));
    return {1, 0};
  }
  return {end.status, end.signal};
}

// Ends the program by the signal that asked it to end, once everything is put back and written,
// so that whoever started it sees it killed by that signal, as they meant (a shell loop stops at
// an interrupt). No core file is left: this is an orderly end, not a crash.
[[noreturn]] void end_by_signal(int signo, int status) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  std::signal(signo, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signo);
  std::_Exit(status);  // a signal whose default does not end the process: the status says it
}

}  // namespace
}  // namespace tervanok

namespace {

tervanok::Exit start(const std::vector<std::string>& args) {
  const tervanok::ParsedCommandLine parsed = tervanok::parse_command_line(args);
  if (!parsed.error.empty()) {
    tervanok::print_on_standard_error("tervanok: " + parsed.error);
    return {2, 0};
  }
  if (parsed.options.help) return {tervanok::print_on_standard_output(tervanok::help_text()), 0};
  if (parsed.options.version) {
    return {tervanok::print_on_standard_output(std::string("tervanok ") + TERVANOK_VERSION + "\n"),
            0};
  }
  return tervanok::run(parsed.options);
}

}  // namespace

int main(int argc, char** argv) {
  if (!tervanok::prepare_process()) return 1;
  // The run catches its own; this is for what fails around it, before or after.
  tervanok::Exit outcome{1, 0};
  try {
    outcome = start(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const std::bad_alloc&) {
    tervanok::print_on_standard_error("tervanok: out of memory for the command line");
  } catch (const std::exception& error) {
    tervanok::print_on_standard_error(tervanok::failure_line(error));
  } catch (...) {
    tervanok::print_on_standard_error(tervanok::UNEXPECTED_FAILURE);
  }
  const int status = tervanok::finish_standard_streams(outcome.status);
  if (outcome.signal != 0) tervanok::end_by_signal(outcome.signal, status);
  return status;
}
