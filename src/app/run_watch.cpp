// What the command line watches of a run: the rows of the profile log, the traces that charts and
// comparisons are made of, the digits of --profile and the stop key of --stop-after.
#include "app/run_watch.hpp"

#include "app/profile_log.hpp"

namespace tervanok {

void RunWatch::sweep_starting(const RunState&) {
  // Typed as the sweep starts and ahead of any key still waiting, so that the side questions
  // never take them and the sweep takes all of them: a key the user typed ahead comes after.
  console_.type_first(sweep_digits_);
}

void RunWatch::profile_entered(const RunState& state) {
  if (write_row_) write_row_(profile_log_row(0, 0, state));
  if (record_) record_trace(*record_, 0, 0, state);
}

void RunWatch::batch_traced(int batch, long steps, const RunState& state) {
  if (write_row_) write_row_(profile_log_row(batch, steps, state));
  if (record_) record_trace(*record_, batch, steps, state);
  // The key arrives while the trace is on the screen, so the poll before the next step finds it.
  if (batch == stop_after_) console_.press_key(Key::character(' '));
}

}  // namespace tervanok
