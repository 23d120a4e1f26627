// The program's entry: the command line, the choice of front end, the run and its exit status.
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/exit_status.hpp"
#include "app/native/frontends.hpp"
#include "app/native/process_setup.hpp"
#include "app/native/run_outputs.hpp"
#include "app/options.hpp"
#include "app/run_path.hpp"
#include "console/end_signals.hpp"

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

// Said where it stays readable once the display is put back.
void say_how_it_ended(const RunEnd& end) {
  if (!end.failure.empty()) print_on_standard_error(end.failure);
  if (end.reason) {
    const std::string_view line = end_line(*end.reason);
    if (!line.empty()) print_on_standard_error(line);
  }
}

Exit run(const Options& options, EndSignalNotes& end_signals) {
  std::optional<RunOutputs> outputs;
  try {
    outputs.emplace(options);
  } catch (const OutputRefusal& refusal) {
    print_on_standard_error(refusal.what());
    return {refusal.status, 0};
  }
  const FrontendChoice choice = start_frontend(options.ui, end_signals);
  if (!choice.frontend) {
    print_on_standard_error(choice.why);
    return {1, 0};
  }
  RunSetup setup;
  setup.watched = choice.interactive;
  setup.keep_screen = outputs->keep_screen();
  const RunEnd end = run_on_frontend(*choice.frontend, options, setup, *outputs);
  say_how_it_ended(end);
  if (!outputs->write(end)) return {1, 0};
  return {end.status, end.signal};
}

}  // namespace
}  // namespace tervanok

namespace {

tervanok::Exit start(const std::vector<std::string>& args, tervanok::EndSignalNotes& end_signals) {
  const tervanok::ParsedCommandLine parsed = tervanok::parse_command_line(args);
  if (!parsed.error.empty()) {
    tervanok::print_on_standard_error("tervanok: " + parsed.error);
    return {2, 0};
  }
  if (parsed.options.help) return {tervanok::print_on_standard_output(tervanok::help_text()), 0};
  if (parsed.options.list_options) {
    return {tervanok::print_on_standard_output(tervanok::option_listing()), 0};
  }
  if (parsed.options.version) {
    return {tervanok::print_on_standard_output(tervanok::version_text(TERVANOK_VERSION)), 0};
  }
  return tervanok::run(parsed.options, end_signals);
}

}  // namespace

int main(int argc, char** argv) {
  if (!tervanok::prepare_process()) return 1;
  // Caught from here to the end: a signal ends the run, and the process ends by it only once
  // the display is put back and every file written.
  tervanok::EndSignals signals;
  // The run catches its own; this is for what fails around it, before or after.
  tervanok::Exit outcome{1, 0};
  try {
    outcome =
        start(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), signals.notes());
  } catch (const std::bad_alloc&) {
    tervanok::print_on_standard_error("tervanok: out of memory for the command line");
  } catch (const std::exception& error) {
    tervanok::print_on_standard_error(tervanok::failure_line(error));
  } catch (...) {
    tervanok::print_on_standard_error(tervanok::UNEXPECTED_FAILURE);
  }
  const int status = tervanok::finish_standard_streams(outcome.status);
  // Ended by the signal that asked for the end, now that everything is put back and written, so
  // that whoever started it sees it ended as they meant (a shell loop stops at an interrupt).
  if (outcome.signal != 0) tervanok::end_by_signal(outcome.signal);
  return status;
}
