// One run of the program as every main starts it.
#include "app/run_path.hpp"

#include <memory>
#include <new>

#include "app/exit_status.hpp"
#include "app/run_status.hpp"
#include "app/run_watch.hpp"
#include "console/console.hpp"
#include "driver/run.hpp"

namespace tervanok {

std::string failure_line(const std::exception& error) {
  const std::string what = error.what();
  return what.rfind("tervanok: ", 0) == 0 ? what : "tervanok: " + what;
}

namespace {

// Keeps how far the run came once its watch is gone: the watch goes in the unwinding that ends
// every run, and a catch that took its progress and threw again would unwind a second time.
class KeptProgress {
 public:
  KeptProgress(const RunWatch& watch, RunProgress& kept) : watch_(watch), kept_(kept) {}
  ~KeptProgress() { kept_ = watch_.progress(); }
  KeptProgress(const KeptProgress&) = delete;
  KeptProgress& operator=(const KeptProgress&) = delete;

 private:
  const RunWatch& watch_;
  RunProgress& kept_;
};

bool can_be_held(const RunEnd& end) {
  return end.failure.empty() &&
         (end.reason == EndReason::Stopped || end.reason == EndReason::Overflow);
}

}  // namespace

RunEnd run_on_frontend(Frontend& frontend, const Options& options, const RunSetup& setup) {
  RunEnd end;
  // On the heap, where the pages of its screen's pixels are not taken until the program draws
  // on them: GCC 12 writes zeros over the whole room of a std::optional as it makes one.
  std::unique_ptr<Console> console;
  for (bool first = true;; first = false) {
    // Run again, the keys that reached the program last time reach it at the same places.
    const KeyRecord again = std::move(end.keys);
    end = RunEnd{};
    RunProgress progress;
    try {
      ConsoleOptions console_options;
      console_options.pace = console_pace(options, setup.watched);
      console_options.fatal_pause = setup.fatal_pause;
      console.reset();  // one console at a time
      console = std::make_unique<Console>(frontend, console_options);
      RunWatch watch(*console, first ? setup.write_row : nullptr, options.stop_after,
                     first ? setup.record : nullptr);
      if (first) {
        // The answers of --faces are the first keys the side questions find; --keys follows.
        for (const Key key : options.faces) console->press_key(key);
        console->type_ahead(options.keys);
        watch.type_at_sweep([&options, &setup] {
          return options.profile.empty() && setup.sweep_digits ? setup.sweep_digits()
                                                               : options.profile;
        });
        watch.tell_sweep_node(setup.sweep_node);
        watch.keep_rows_with(setup.keep_row);
      } else {
        console->type_ahead(again);
      }
      if (setup.keys_so_far) {
        watch.on_each_wait([&setup, &console] { setup.keys_so_far(console->keys_taken()); });
      }
      if (options.status) {
        watch.show_status_with(
            [&frontend](const RunProgress& now) { frontend.show_status(shown_status(now)); });
      }
      frontend.show_status("");
      const KeptProgress kept(watch, progress);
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
        end.keys = console->keys_taken();
      } catch (const std::bad_alloc&) {
        end.status = 1;
        if (end.failure.empty()) end.failure = "tervanok: out of memory for the run";
      }
    }
    if (setup.keys_so_far) setup.keys_so_far(end.keys);
    if (!setup.watched || !options.hold || !can_be_held(end)) break;
    if (setup.ended) setup.ended(end);
    try {
      if (frontend.hold(hold_text(*end.reason, progress)) == HoldChoice::Again) continue;
      // Left by a key, or by the display going away or a signal while the picture was held: the
      // program had ended already, but a signal still says how the process ends.
      KeyQueue unused;
      const InputReport left = frontend.take_keys(unused);
      if (left.event == InputEvent::Signalled) {
        end.status = exit_status(ProgramEnd{EndReason::Signalled, left.signal});
        end.signal = left.signal;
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
