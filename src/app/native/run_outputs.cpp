// The files a run leaves beside it, as one table.
#include "app/native/run_outputs.hpp"

#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/compare_log.hpp"
#include "app/key_script.hpp"
#include "app/native/chart_file.hpp"
#include "app/native/process_setup.hpp"
#include "app/native/screenshot_file.hpp"
#include "app/profile_log.hpp"

namespace tervanok {
namespace {

struct OutputKind {
  std::string_view option;  // as the command line names it, for a clash
  std::string_view what;    // as the messages name the file
  std::string Options::*name;
  // Empty when this build can make the file, else the one line why not; null for a file that
  // every build makes.
  std::string (*unavailable)(const Options&);
  // The file's whole content once the run has ended, or none to leave it as it was; null for the
  // profile log, whose rows are written as the run goes.
  std::optional<std::string> (*content)(const RunEnd&, const RunRecord&, const Options&);
};

std::string no_screenshot(const Options&) { return screenshot_unavailable(); }

std::optional<std::string> screenshot(const RunEnd& end, const RunRecord&, const Options& options) {
  // A run that failed before its console was made has no screen to show.
  if (!end.screen) return std::nullopt;
  return screenshot_png(*end.screen, options.screenshot_scale);
}
std::optional<std::string> key_log(const RunEnd& end, const RunRecord&, const Options&) {
  return key_script_text(end.keys);
}
std::optional<std::string> comparison_log(const RunEnd&, const RunRecord& record,
                                          const Options& options) {
  return compare_log(record, options.wall);
}
std::optional<std::string> chart(const RunEnd&, const RunRecord& record, const Options& options) {
  return make_chart(record, options);
}

constexpr OutputKind OUTPUTS[] = {
    {"--screenshot", "the screenshot", &Options::screenshot, no_screenshot, screenshot},
    {"--profile-log", "the profile log", &Options::profile_log, nullptr, nullptr},
    {"--key-log", "the key log", &Options::key_log, nullptr, key_log},
    {"--compare-log", "the comparison log", &Options::compare_log, nullptr, comparison_log},
    {"--chart", "the chart", &Options::chart, chart_unavailable, chart},
};

}  // namespace

RunOutputs::RunOutputs(const Options& options) : options_(options) {
  static_assert(std::size(OUTPUTS) == COUNT);
  std::array<OutputTarget, COUNT> targets;
  std::vector<std::pair<std::string_view, const OutputTarget*>> named;
  for (std::size_t i = 0; i < COUNT; ++i) {
    targets[i] = find_output_target(options.*OUTPUTS[i].name);
    named.emplace_back(OUTPUTS[i].option, &targets[i]);
  }
  // Two options that would spoil each other's file are a bad command line.
  if (const std::string clash = same_file_refusal(named); !clash.empty()) {
    throw OutputRefusal(clash, 2);
  }
  for (const OutputKind& output : OUTPUTS) {
    if ((options.*output.name).empty() || output.unavailable == nullptr) continue;
    if (const std::string why = output.unavailable(options); !why.empty()) {
      throw OutputRefusal(why, 1);
    }
  }
  try {
    for (std::size_t i = 0; i < COUNT; ++i) {
      if (targets[i].path.empty()) continue;
      if (OUTPUTS[i].content == nullptr) {
        // Created, or an old log replaced, only with its first row.
        profile_log_ = std::make_unique<RowFile>(targets[i], OUTPUTS[i].what,
                                                 profile_log_header(options.wall));
      } else {
        at_end_[i] = std::make_unique<PendingFile>(targets[i], OUTPUTS[i].what);
      }
    }
  } catch (const OutputError& error) {
    throw OutputRefusal(error.what(), 1);
  }
}

bool RunOutputs::keep_screen() const { return !options_.screenshot.empty(); }

void RunOutputs::traced(int batch, long steps, const RunState& state) {
  if (profile_log_) profile_log_->write_row(profile_log_row(batch, steps, state, options_.wall));
  record_trace(record_, batch, steps, state);
}

void RunOutputs::starts_again() {
  record_ = RunRecord{};
  if (profile_log_) profile_log_->restart();
}

bool RunOutputs::write(const RunEnd& end) {
  bool written = true;
  for (std::size_t i = 0; i < COUNT; ++i) {
    if (!at_end_[i]) continue;
    try {
      std::optional<std::string> content;
      try {
        content = OUTPUTS[i].content(end, record_, options_);
      } catch (const std::bad_alloc&) {
        throw OutputError("tervanok: out of memory for " + std::string(OUTPUTS[i].what));
      }
      if (content) at_end_[i]->commit(*content);
    } catch (const std::exception& error) {
      print_on_standard_error(failure_line(error));
      written = false;
    }
  }
  return written;
}

}  // namespace tervanok
