// The command line: what a run is asked to do besides the program itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/chart_choice.hpp"
#include "analysis/wall.hpp"
#include "console/frontend.hpp"
#include "console/key_record.hpp"
#include "console/keyboard.hpp"

namespace tervanok {

enum class UiChoice { Auto, Window, Terminal, None };

// --pace=max: the batches as fast as the machine goes.
inline constexpr int PACE_MAX = -1;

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
  bool compare_steady = false;    // the steady state the wall tends to, on the chart
  bool compare_implicit = false;  // the implicit scheme's profiles, on the chart
  std::string compare_log;
  std::string chart;  // empty: no chart
  ChartKind chart_kind = ChartKind::Profiles;
  bool chart_kind_given = false;
  std::vector<int> chart_nodes;  // for a history; empty: the chart's own choice
  std::optional<Wall> wall;      // the real wall whose times the run gives beside its own
  bool help = false;
  bool version = false;
  bool list_options = false;  // --list-options, for the bash completion
};

struct ParsedCommandLine {
  Options options;
  std::string error;  // empty when the command line is good; else one line naming the fault
};

// The steps a second that the console keeps to, 0 for as fast as it goes: what --pace says, else
// the speed of the PC the program was written for where a person watches, else as fast as it goes.
int console_pace(const Options& options, bool interactive);

// A value that an option knows by name: the completion offers it and the parser takes it.
struct OptionWord {
  std::string_view word;
  std::string_view what;  // --help's few words beside it; empty where the syntax names it
};

// The value an option takes, as the parser hands it over.
struct OptionValue {
  std::string_view name;  // the option, for its messages
  std::string_view text;
  bool read_files = true;  // false: @FILE is refused (see parse_command_line)
};

// One option of the command line, as the parser, --help, the manual page (made from --help) and
// the bash completion (made from option_listing) all read it: adding an option is one entry in
// the table and the code that applies it.
struct OptionSpec {
  std::string_view name{};    // --ui
  std::string_view syntax{};  // the value as --help shows it after '=' (FILE, N|max); empty: none
  std::string_view help{};    // --help's lines for it, '\n' between them
  // Sets what the value says, or returns what is wrong with it.
  std::string (*apply)(Options&, const OptionValue&) = nullptr;
  std::vector<OptionWord> (*words)() = nullptr;  // the values it knows by name; null: none
  bool list = false;                             // the value is words with commas between (I,F9)
  bool at_file = false;             // the value may be @FILE, the same read from the file
  std::string_view at_file_help{};  // --help's lines for the @FILE form; empty: `help` says it
  bool hidden = false;              // not for a person: in no --help, no manual and no completion
};

// Every option, in the order --help lists them.
const std::vector<OptionSpec>& option_table();

// Takes the arguments after the program's name. Options are --name=value or --name value.
// `read_files` false refuses every @FILE: the page has no files of the user's to read, and what
// its emulated file system holds (a device without end) is not for a link to name.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args, bool read_files = true);

// The text of --help.
std::string help_text();

// The text of --version for this `version` of the program: its name and version, then the
// copyright, the licence and the authors, as GNU programs give them.
std::string version_text(std::string_view version);

// What --list-options prints for the bash completion: a line for each option, its name (with '='
// when it takes a value), then what its value may be: the words it knows, ':file' for a file name,
// ':@file' for a file name after '@', ':list' for words with commas between.
std::string option_listing();

}  // namespace tervanok
