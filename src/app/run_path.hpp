// One run of the program as every main starts it: the console, the typed keys, the watch, and
// the catch of whatever ends it.
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/run_record.hpp"
#include "app/options.hpp"
#include "app/profile_log.hpp"
#include "console/frontend.hpp"
#include "console/key_record.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"

namespace tervanok {

struct RunEnd;

struct RunSetup {
  // A person looks at the display: the batches go at the old PC's speed unless --pace says
  // otherwise, and the last picture is held after the end unless --hold=no.
  bool watched = false;
  // How long a fatal report shows before it takes its key (none where no one is watching).
  std::chrono::milliseconds fatal_pause{0};
  // Takes each row of the profile log as it is known; empty for no log.
  std::function<void(std::string_view)> write_row;
  // Takes each row of the profile log as its numbers (a log that is written out only when it is
  // asked for: the page's); empty for none.
  ProfileRowKeeper keep_row;
  // Keeps every trace, for what is made of the run afterwards; null for nothing.
  RunRecord* record = nullptr;
  // Asked as the sweep starts for the digits to type into it, where the options give no profile
  // (the page's profile editor); empty, or giving none, for the user to key them.
  std::function<std::vector<Key>()> sweep_digits;
  // Told the keys that have reached the program so far, each time it waits for one and when a
  // run ends (a page keeps them for its link to the run); empty for no one.
  std::function<void(const KeyRecord&)> keys_so_far;
  // Told how a run ended before its picture is held (a page says so at once); empty for no one.
  std::function<void(const RunEnd&)> ended;
  // Told the node the sweep waits at, each time it waits (the page's editor types the rest).
  std::function<void(int)> sweep_node;
  // The end keeps the last screen (for a screenshot). A run that keeps none touches no second
  // screen's worth of memory.
  bool keep_screen = false;
};

struct RunEnd {
  int status = 0;
  // How the program ended, when it ended in one of its own ways.
  std::optional<EndReason> reason;
  // For an end by a signal: which one, for a native main to end by it in turn.
  int signal = 0;
  // Anything else that ended the run, as one line; empty when the program ended its own way.
  std::string failure;
  // The screen as the last run left it, where the setup asked to keep it.
  std::unique_ptr<Screen> screen;
  // The keys that reached the program in the last run, and where, for the key log.
  KeyRecord keys;
};

// Runs the program on the front end with the options' keys, faces, profile, pace and stop key;
// where a person looks at it, holds the last picture and runs the same keys again as often as
// asked. Puts the front end back before it returns, whatever happened: nothing thrown gets out of
// here. The profile log is the first run's.
RunEnd run_on_frontend(Frontend& frontend, const Options& options, const RunSetup& setup);

// An error as one line for the user, starting "tervanok: ".
std::string failure_line(const std::exception& error);
// The line for anything thrown that is not a std::exception.
inline constexpr const char* UNEXPECTED_FAILURE =
    "tervanok: the run stopped on an unexpected error";

}  // namespace tervanok
