// The command line: what a run is asked to do besides the program itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_record.hpp"
#include "console/keyboard.hpp"

namespace tervanok {

enum class UiChoice { Auto, Window, Terminal, None };
enum class ChartChoice { Profiles, History, Map };

// --pace=max: the batches as fast as the machine goes.
inline constexpr int PACE_MAX = -1;
// The PC the program was written for took about 25 ms for a step of its 100 nodes with its maths
// co-processor (the README gives the reckoning), so a run unfolds as it did at 40 steps a second.
inline constexpr int PC_STEPS_PER_SECOND = 40;

struct Options {
  UiChoice ui = UiChoice::Auto;
  KeyRecord keys;            // typed ahead, some held for their step
  std::vector<Key> faces;    // the first answers to the side questions
  std::vector<Key> profile;  // the sweep's digits, typed when it starts; empty for none
  std::string key_log;
  int stop_after = 0;  // 0: no stop key from the command line
  std::string screenshot;
  int screenshot_scale = 1;
  std::string profile_log;
  int pace = 0;        // steps a second; 0: not given (the display's own default); or PACE_MAX
  bool hold = true;    // --hold: keep the last picture after the end, where a person looks at it
  bool status = true;  // --status: a status line beside the emulated screen
  // In place of the original 0.4, as the single nearest to what was written; empty: the original.
  std::optional<float> diffusion_number;
  bool compare_analytic = false;  // the exact solution beside the run
  std::string compare_log;
  std::string chart;  // empty: no chart
  ChartChoice chart_kind = ChartChoice::Profiles;
  bool chart_kind_given = false;
  std::vector<int> chart_nodes;  // for a history; empty: the chart's own choice
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  Options options;
  std::string error;  // empty when the command line is good; else one line naming the fault
};

// The steps a second that the console keeps to, 0 for as fast as it goes: what --pace says, else
// the speed of the PC the program was written for where a person watches, else as fast as it goes.
int console_pace(const Options& options, bool interactive);

// Takes the arguments after the program's name. Options are --name=value or --name value.
// `read_files` false refuses every @FILE: the page has no files of the user's to read, and what
// its emulated file system holds (a device without end) is not for a link to name.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args, bool read_files = true);

// The names of every option, as --help lists them.
std::vector<std::string_view> option_names();

// The text of --help.
std::string help_text();

}  // namespace tervanok
