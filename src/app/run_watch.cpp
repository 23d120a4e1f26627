// What the command line watches of a run: the rows of the profile log, the traces that charts and
// comparisons are made of, the digits of --profile, the stop key of --stop-after, and how far the
// run has come for the status line.
#include "app/run_watch.hpp"

#include "app/profile_log.hpp"

namespace tervanok {

RunWatch::RunWatch(Console& console, std::function<void(std::string_view)> write_row,
                   int stop_after, RunRecord* record)
    : console_(console),
      write_row_(std::move(write_row)),
      stop_after_(stop_after),
      record_(record) {
  // The sweep's node is read as each key is waited for: the program's own loop keeps it.
  console_.on_wait([this] { waiting_for_key(); });
}

RunWatch::~RunWatch() { console_.on_wait({}); }

void RunWatch::sweep_starting(const RunState& state) {
  state_ = &state;
  progress_.phase = RunPhase::Sweep;
  progress_.diffusion_number = state.diffusion_number;
  // Typed as the sweep starts and ahead of any key still waiting, so that the side questions
  // never take them and the sweep takes all of them: a key the user typed ahead comes after.
  if (sweep_digits_) console_.type_first(sweep_digits_());
}

void RunWatch::waiting_for_key() {
  if (each_wait_) each_wait_();
  if (state_ == nullptr || progress_.phase != RunPhase::Sweep) return;
  progress_.node = state_->node;
  if (sweep_node_) sweep_node_(state_->node);
  changed();
}

void RunWatch::profile_entered(const RunState& state) {
  progress_.phase = RunPhase::Batches;
  progress_.batch = 0;
  progress_.steps = 0;
  changed();
  if (write_row_) write_row_(profile_log_row(0, 0, state));
  if (keep_row_) keep_row_(0, 0, state.temp);
  if (record_) record_trace(*record_, 0, 0, state);
}

void RunWatch::batch_traced(int batch, long steps, const RunState& state) {
  progress_.batch = batch;
  progress_.steps = steps;
  changed();
  if (write_row_) write_row_(profile_log_row(batch, steps, state));
  if (keep_row_) keep_row_(batch, steps, state.temp);
  if (record_) record_trace(*record_, batch, steps, state);
  // The key arrives while the trace is on the screen, so the poll before the next step finds it.
  if (batch == stop_after_) console_.press_key(Key::character(' '));
}

void RunWatch::changed() {
  if (show_) show_(progress_);
}

}  // namespace tervanok
