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
  int pace = 0;  // 0: unpaced
  // In place of the original 0.4, as the single nearest to what was written; empty: the original.
  std::optional<float> diffusion_number;
  bool compare_analytic = false;  // the exact solution beside the run
  std::string compare_log;
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  Options options;
  std::string error;  // empty when the command line is good; else one line naming the fault
};

// Takes the arguments after the program's name. Options are --name=value or --name value.
ParsedCommandLine parse_command_line(const std::vector<std::string>& args);

// The names of every option, as --help lists them.
std::vector<std::string_view> option_names();

// The text of --help.
std::string help_text();

}  // namespace tervanok
