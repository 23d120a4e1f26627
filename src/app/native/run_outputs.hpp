// The files a run leaves beside it (the screenshot, the profile log, the key log, the comparison
// log and the chart) as one table: each found, checked and opened before the run starts, the
// profile log written row by row as the run goes, the others made once it has ended.
#pragma once

#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "analysis/run_record.hpp"
#include "app/native/output_file.hpp"
#include "app/options.hpp"
#include "app/run_path.hpp"

namespace tervanok {

// The files of a run cannot all be written: the one line that says why, and the exit status it
// means (2 for two options that name one file, a bad command line; 1 otherwise).
class OutputRefusal : public std::runtime_error {
 public:
  OutputRefusal(const std::string& line, int exit_status)
      : std::runtime_error(line), status(exit_status) {}
  int status;
};

// What the native program watches of a run: the files its options name.
class RunOutputs final : public RunWatcher {
 public:
  // Finds every file the options name, refuses two names of one file and a file that cannot be
  // written or made here, and opens the rest, before any display starts: a run is never wasted
  // on a file it cannot write. Throws OutputRefusal.
  explicit RunOutputs(const Options& options);

  // Whether the end of the run must keep its last screen, for the screenshot.
  bool keep_screen() const;

  // A row of the profile log, written at once, and a trace of the record the charts and the
  // comparison are made of.
  void traced(int batch, long steps, const RunState& state) override;
  // The record and the profile log start again, so that every file is of the last run.
  void starts_again() override;

  // Writes every file that waits for the end of the run, each one that cannot be written said in
  // one line on standard error, the others written all the same. False when any could not be.
  bool write(const RunEnd& end);

 private:
  static constexpr std::size_t COUNT = 5;
  const Options& options_;
  // The profile log's rows go straight in; the other files wait whole for the end.
  std::unique_ptr<RowFile> profile_log_;
  std::array<std::unique_ptr<PendingFile>, COUNT> at_end_;
  RunRecord record_;
};

}  // namespace tervanok
