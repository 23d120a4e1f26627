// What the command line watches of a run: the rows of the profile log, the traces that charts and
// comparisons are made of, the digits of --profile and the stop key of --stop-after.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "analysis/run_record.hpp"
#include "console/console.hpp"
#include "driver/run.hpp"

namespace tervanok {

class RunWatch final : public RunObserver {
 public:
  // `write_row` takes each row of the profile log as it is known; empty for no log. `record`, when
  // given, keeps every trace.
  RunWatch(Console& console, std::function<void(std::string_view)> write_row, int stop_after,
           RunRecord* record = nullptr)
      : console_(console),
        write_row_(std::move(write_row)),
        stop_after_(stop_after),
        record_(record) {}

  // The digits typed for the user when the sweep starts; none by default.
  void type_at_sweep(std::vector<Key> digits) { sweep_digits_ = std::move(digits); }

  void sweep_starting(const RunState& state) override;
  void profile_entered(const RunState& state) override;
  void batch_traced(int batch, long steps, const RunState& state) override;

 private:
  Console& console_;
  std::function<void(std::string_view)> write_row_;
  int stop_after_;
  std::vector<Key> sweep_digits_;
  RunRecord* record_;
};

}  // namespace tervanok
