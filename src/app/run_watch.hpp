// What the command line watches of a run: the rows of the profile log, the traces that charts and
// comparisons are made of, the digits of --profile, the stop key of --stop-after, and how far the
// run has come for the status line.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "analysis/run_record.hpp"
#include "app/profile_log.hpp"
#include "app/run_status.hpp"
#include "console/console.hpp"
#include "driver/run.hpp"

namespace tervanok {

class RunWatch final : public RunObserver {
 public:
  // `write_row` takes each row of the profile log as it is known; empty for no log. `record`, when
  // given, keeps every trace.
  RunWatch(Console& console, std::function<void(std::string_view)> write_row, int stop_after,
           RunRecord* record = nullptr);
  ~RunWatch() override;
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  // What gives the digits typed for the user when the sweep starts; none by default.
  void type_at_sweep(std::function<std::vector<Key>()> digits) {
    sweep_digits_ = std::move(digits);
  }
  // `at_node` is told the node the sweep waits at, each time it waits; empty for none.
  void tell_sweep_node(std::function<void(int)> at_node) { sweep_node_ = std::move(at_node); }
  // `show` takes the status line each time it changes; empty for none.
  void show_status_with(std::function<void(const RunProgress&)> show) { show_ = std::move(show); }
  // `each_wait` is called whenever the program waits for a key; empty for nothing.
  void on_each_wait(std::function<void()> each_wait) { each_wait_ = std::move(each_wait); }
  // `keep` takes each row of the profile log as its numbers, beside or instead of its text, for a
  // log that is written out only when it is asked for; empty for none.
  void keep_rows_with(ProfileRowKeeper keep) { keep_row_ = std::move(keep); }

  void sweep_starting(const RunState& state) override;
  void profile_entered(const RunState& state) override;
  void batch_traced(int batch, long steps, const RunState& state) override;

  const RunProgress& progress() const { return progress_; }

 private:
  void waiting_for_key();
  void changed();

  Console& console_;
  std::function<void(std::string_view)> write_row_;
  int stop_after_;
  std::function<std::vector<Key>()> sweep_digits_;
  std::function<void(int)> sweep_node_;
  RunRecord* record_;
  std::function<void(const RunProgress&)> show_;
  std::function<void()> each_wait_;
  ProfileRowKeeper keep_row_;
  const RunState* state_ = nullptr;  // the run's, from the sweep on
  RunProgress progress_;
};

}  // namespace tervanok
