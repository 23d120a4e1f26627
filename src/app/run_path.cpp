// One run of the program as every main starts it.
#include "app/run_path.hpp"

#include <chrono>
#include <memory>
#include <new>

#include "app/exit_status.hpp"
#include "app/run_status.hpp"
#include "console/console.hpp"
#include "driver/run.hpp"

namespace tervanok {

std::string failure_line(const std::exception& error) {
  const std::string what = error.what();
  return what.rfind("tervanok: ", 0) == 0 ? what : "tervanok: " + what;
}

namespace {

// The run path's own watch of one run, which the driver tells: the digits of --profile, the stop
// key of --stop-after and how far the run has come (for the status line and the held picture's
// line), and the main's watcher beside them. The progress is kept outside it: the watch goes in
// the unwinding that ends every run.
class Watch final : public RunObserver {
 public:
  // `stop_after`: the batch whose trace the stop key comes at, 0 for none.
  Watch(Console& console, Frontend& frontend, const Options& options, RunWatcher& watcher,
        bool first, int stop_after, RunProgress& progress)
      : console_(console),
        frontend_(frontend),
        options_(options),
        watcher_(watcher),
        first_(first),
        stop_after_(stop_after),
        progress_(progress) {
    // The sweep's node is read as each key is waited for: the program's own loop keeps it.
    console_.on_wait([this] { waiting_for_key(); });
  }
  ~Watch() override { console_.on_wait({}); }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  void sweep_starting(const RunState& state) override {
    state_ = &state;
    progress_.phase = RunPhase::Sweep;
    progress_.diffusion_number = state.diffusion_number;
    progress_.left_mode = state.left_mode;
    progress_.right_mode = state.right_mode;
    progress_.left_temperature = state.temp.front();
    progress_.right_temperature = state.temp.back();
    around_shown_ = false;
    watcher_.sweep_starting(state);
    if (!first_) return;
    // Typed as the sweep starts and ahead of any key still waiting, so that the side questions
    // never take them and the sweep takes all of them: a key the user typed ahead comes after.
    console_.type_first(options_.profile.empty() ? watcher_.sweep_digits() : options_.profile);
  }

  void traced(int batch, long steps, const RunState& state) override {
    progress_.phase = RunPhase::Batches;
    progress_.batch = batch;
    progress_.steps = steps;
    changed();
    watcher_.traced(batch, steps, state);
    // The key arrives while the trace is on the screen, so the poll before the next step finds
    // it.
    if (batch > 0 && batch == stop_after_) console_.press_key(Key::character(' '));
  }

 private:
  void waiting_for_key() {
    watcher_.keys_so_far(console_.keys_taken());
    if (state_ == nullptr || progress_.phase != RunPhase::Sweep) return;
    progress_.node = state_->node;
    if (first_) watcher_.sweep_waits(state_->node);
    changed();
  }

  void changed() {
    if (!options_.status) return;
    // The scales and the faces stand from the sweep on as the plot's frame and the questions left
    // them, and nothing changes them until the next run.
    if (!around_shown_) frontend_.show_around(around_plot(progress_, console_.screen()));
    around_shown_ = true;
    frontend_.show_status(shown_status(progress_, options_.wall));
  }

  Console& console_;
  Frontend& frontend_;
  const Options& options_;
  RunWatcher& watcher_;
  bool first_;
  int stop_after_;
  RunProgress& progress_;
  const RunState* state_ = nullptr;  // the run's, from the sweep on
  bool around_shown_ = false;
};

KeyRecord all_but_the_last(const KeyRecord& keys) {
  KeyRecord kept;
  kept.reserve(keys.size());
  std::size_t left = keys.size();
  for (const PlacedKey key : keys) {
    if (--left == 0) break;
    kept.push_back(key);
  }
  return kept;
}

bool can_be_held(const RunEnd& end) {
  return end.failure.empty() &&
         (end.reason == EndReason::Stopped || end.reason == EndReason::Overflow);
}

}  // namespace

RunEnd run_on_frontend(Frontend& frontend, const Options& options, const RunSetup& setup,
                       RunWatcher& watcher) {
  RunEnd end;
  // On the heap, where the pages of its screen's pixels are not taken until the program draws
  // on them: GCC 12 writes zeros over the whole room of a std::optional as it makes one.
  std::unique_ptr<Console> console;
  bool go_on = false;  // the run again goes on past the stop key
  int stop_after = options.stop_after;
  // Run again, the keys that reached the program last time reach it at the same places; to go
  // on, all of them but the last, the key that stopped it. The console reads them as its run
  // takes them, so they are kept here.
  KeyRecord again;
  for (bool first = true;; first = false) {
    console.reset();  // one console at a time, which reads no keys it was given before
    again = std::move(end.keys);
    if (go_on) again = all_but_the_last(again);
    end = RunEnd{};
    RunProgress progress;
    try {
      if (!first) watcher.starts_again();
      ConsoleOptions console_options;
      console_options.pace = console_pace(options, setup.watched);
      // Long enough for a person to read the report; no one reads it in a script.
      console_options.fatal_pause =
          setup.watched ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0);
      console = std::make_unique<Console>(frontend, console_options);
      if (first) {
        // The answers of --faces are the first keys the side questions find; --keys follows.
        for (const Key key : options.faces) console->press_key(key);
        console->type_ahead(options.keys);
      } else {
        console->type_ahead(again);
      }
      // Going on, --stop-after's key does not come again either, here or in any later run.
      if (go_on) stop_after = 0;
      Watch watch(*console, frontend, options, watcher, first, stop_after, progress);
      frontend.show_around({});
      frontend.show_status("");
      run_program(*console, watch, options.diffusion_number.value_or(ORIGINAL_DIFFUSION_NUMBER));
    } catch (const ProgramEnd& program_end) {
      end.status = exit_status(program_end);
      end.reason = program_end.reason;
      if (program_end.reason == EndReason::Signalled) end.signal = program_end.signal;
    } catch (const std::bad_alloc&) {
      end.status = 1;
      end.failure = "tervanok: out of memory for the run";
    } catch (const std::exception& error) {
      end.status = 1;
      end.failure = failure_line(error);
    } catch (...) {
      end.status = 1;
      end.failure = UNEXPECTED_FAILURE;
    }
    if (console) {
      // What the end keeps outlives the console, which a run again replaces. Memory that runs
      // out for it ends the run as any other shortage does, and the display is still put back.
      try {
        if (setup.keep_screen) end.screen = std::make_unique<Screen>(console->screen());
        end.keys = console->hand_over_keys_taken();
      } catch (const std::bad_alloc&) {
        end.status = 1;
        if (end.failure.empty()) end.failure = "tervanok: out of memory for the run";
      }
    }
    watcher.keys_so_far(end.keys);
    if (!setup.watched || !options.hold || !can_be_held(end)) break;
    watcher.holding(end);
    try {
      const HoldChoice choice = frontend.hold(hold_text(*end.reason, progress));
      if (choice != HoldChoice::Leave) {
        // Past an overflow there is nothing to go on to: the same run again.
        go_on = choice == HoldChoice::GoOn && end.reason == EndReason::Stopped;
        continue;
      }
      // Left by a key, or by the display going away or a signal while the picture was held: the
      // program had ended already, but a signal still says how the process ends.
      KeyQueue unused;
      const InputReport left = frontend.take_keys(unused);
      if (left.event == InputEvent::Signalled) {
        end.status = exit_status(ProgramEnd{EndReason::Signalled, left.signal});
        end.signal = left.signal;
      } else if (left.event == InputEvent::DisplayLost) {
        // Said as a display lost during the run is, the files of the run written all the same.
        end.reason = EndReason::DisplayLost;
        end.status = exit_status(ProgramEnd{EndReason::DisplayLost, 0});
      }
      break;
    } catch (const std::exception& error) {
      end.failure = failure_line(error);
      end.status = 1;
      break;
    } catch (...) {
      end.failure = UNEXPECTED_FAILURE;
      end.status = 1;
      break;
    }
  }
  // Put back once, whatever happened. A put-back that fails is said too, but never hides what
  // came first.
  try {
    frontend.restore();
  } catch (const std::exception& error) {
    if (end.failure.empty()) end.failure = failure_line(error);
    end.status = 1;
  } catch (...) {
    if (end.failure.empty()) end.failure = UNEXPECTED_FAILURE;
    end.status = 1;
  }
  return end;
}

}  // namespace tervanok
