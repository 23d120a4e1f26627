// One run of the program as every main starts it: the console, the typed keys, the observer of
// the run, and the catch of whatever ends it.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "console/frontend.hpp"
#include "console/key_record.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"
#include "driver/run.hpp"

namespace tervanok {

struct RunEnd;

// What a main watches of a run, and the one thing it may give it: the native program (its output
// files) and the page (its log, its link, its profile editor) each implement this one observer.
// The driver's calls (RunObserver's: the sweep starting, each trace) come of every run, so that
// what a main keeps of them is the last run's, as its key log is. Every call does nothing unless a
// main says otherwise.
class RunWatcher : public RunObserver {
 public:
  // A held picture's R or G starts the program again: what was kept of the run before (its
  // record, its profile log) is the run before's no longer.
  virtual void starts_again() {}
  // As the first run's sweep starts, where the options give no profile: the digits to type into
  // it (the page's profile editor), or none for the user to key them.
  virtual std::vector<Key> sweep_digits() { return {}; }
  // The first run's sweep waits at `node` (the page's editor types the rest from there).
  virtual void sweep_waits(int /*node*/) {}
  // The keys that have reached the program so far, each time it waits for one and as each run
  // ends (the page keeps them for its link to the run).
  virtual void keys_so_far(const KeyRecord& /*keys*/) {}
  // A run has ended and its picture is about to be held (the page says so at once).
  virtual void holding(const RunEnd& /*end*/) {}
};

struct RunSetup {
  // A person looks at the display: the batches go at the old PC's speed unless --pace says
  // otherwise, a fatal report shows for a moment before it takes its key, and the last picture
  // is held after the end unless --hold=no.
  bool watched = false;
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
// asked; `watcher` is told what the main watches of it. Puts the front end back before it returns,
// whatever happened: nothing thrown gets out of here.
RunEnd run_on_frontend(Frontend& frontend, const Options& options, const RunSetup& setup,
                       RunWatcher& watcher);

// An error as one line for the user, starting "tervanok: ".
std::string failure_line(const std::exception& error);
// The line for anything thrown that is not a std::exception.
inline constexpr const char* UNEXPECTED_FAILURE =
    "tervanok: the run stopped on an unexpected error";

}  // namespace tervanok
