// One run as every main starts it: the typed keys and the watch reach the program, and whatever
// ends the run comes back as a status and at most one line, with the display put back once.
#include "app/run_path.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/key_script.hpp"
#include "app/profile_log.hpp"
#include "console/screen_image.hpp"

namespace tervanok {
namespace {

class FaultyFrontend final : public Frontend {
 public:
  std::function<void()> at_show = [] {};
  std::function<void()> at_restore = [] {};
  int restores = 0;

  bool can_show_graphics() const override { return true; }
  void show(const Screen&) override { at_show(); }
  InputReport take_keys(KeyQueue& keys) override {
    if (held.size() == key_after_hold && ++takes == key_at_take) keys.push(Key::character('x'));
    return {};
  }
  // Asked before every step, so that a key typed at its nth take comes at the same place in
  // every run.
  Clock::duration input_interval() const override { return Clock::duration::zero(); }
  InputReport wait_for_input(KeyQueue& keys, Clock::time_point) override {
    return {keys.empty() ? InputEvent::InputEnded : InputEvent::Arrived};
  }
  void sound_bell() override {}
  void restore() override {
    ++restores;
    at_restore();
  }
  HoldChoice hold(std::string_view line) override {
    held.emplace_back(line);
    if (held.size() <= choices.size()) return choices[held.size() - 1];
    return held.size() < holds ? HoldChoice::Again : HoldChoice::Leave;
  }
  std::vector<HoldChoice> choices;  // at each hold in turn, where given
  // A key typed in the run after the held picture `key_after_hold` (from 1 on), at the
  // key_at_take-th look for keys since the program started.
  std::size_t key_after_hold = 0;
  int key_at_take = 0;
  int takes = 0;
  void show_around(const AroundPicture& picture) override { around.push_back(picture); }
  std::size_t holds = 1;  // the hold that leaves
  std::vector<std::string> held;
  std::vector<AroundPicture> around;
};

Options keyed(const std::string& text, int stop_after) {
  Options options;
  for (const char c : text) options.keys.push_back(Key::character(static_cast<unsigned char>(c)));
  options.stop_after = stop_after;
  return options;
}

// The left face at 900, the right one insulated, every node at 0, stopped after batch 2 and at full
// speed, so that a held picture comes soon.
Options whole_profile_to_batch_2() {
  Options options = keyed("f9i" + std::string(100, '0'), 2);
  options.pace = PACE_MAX;
  return options;
}

// Tells what a main is told of a run, in order.
class Watcher final : public RunWatcher {
 public:
  void traced(int batch, long steps, const RunState& state) override {
    told.push_back("trace " + std::to_string(batch) + " at " + std::to_string(steps));
    rows += profile_log_row(batch, steps, state);
    record_trace(record, batch, steps, state);
  }
  std::vector<Key> sweep_digits() override {
    told.emplace_back("digits");
    return digits;
  }
  void sweep_waits(int node) override { last_node = node; }
  void keys_so_far(const KeyRecord& keys) override { keys_told = keys.size(); }
  void holding(const RunEnd& end) override {
    told.push_back("holding after " + std::to_string(end.keys.size()) + " keys");
  }
  void starts_again() override {
    told.emplace_back("again");
    rows.clear();
    record = RunRecord{};
  }
  std::vector<Key> digits;
  std::vector<std::string> told;
  std::string rows;
  RunRecord record;
  int last_node = 0;
  std::size_t keys_told = 0;
};

TEST(RunPath, TheKeysAndTheWatchReachTheProgram) {
  FaultyFrontend frontend;
  Watcher watcher;
  RunSetup setup;
  setup.keep_screen = true;
  const RunEnd end =
      run_on_frontend(frontend, keyed("f9i" + std::string(100, '0'), 2), setup, watcher);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.reason, EndReason::Stopped);
  EXPECT_EQ(end.failure, "");
  EXPECT_EQ(watcher.told,
            (std::vector<std::string>{"digits", "trace 0 at 0", "trace 1 at 8", "trace 2 at 18"}))
      << "the entered profile and batches 1 and 2";
  EXPECT_EQ(watcher.last_node, 100);
  EXPECT_EQ(watcher.keys_told, end.keys.size()) << "the keys as the run ended";
  // Nothing around the picture until the questions are answered, then their faces.
  ASSERT_GE(frontend.around.size(), 2u);
  EXPECT_TRUE(frontend.around.front().empty());
  EXPECT_EQ(frontend.around.back().left_face, "fixed at 900\u00B0");
  EXPECT_EQ(frontend.around.back().right_face, "insulated");
  ASSERT_TRUE(end.screen);
  EXPECT_EQ(end.screen->mode(), ScreenMode::Graphics) << "the screen as the run left it";
  EXPECT_EQ(frontend.restores, 1);
}

// The page types its profile editor's digits into the sweep and writes its log from the record:
// the same log, row for row, as the one written as the run goes.
TEST(RunPath, TheWatchersDigitsFillTheSweepAndTheRecordIsTheLog) {
  FaultyFrontend frontend;
  Watcher watcher;
  watcher.digits.assign(100, Key::character('5'));
  const RunEnd end = run_on_frontend(frontend, keyed("f9i", 3), RunSetup{}, watcher);
  EXPECT_EQ(end.reason, EndReason::Stopped);
  ASSERT_EQ(watcher.record.traces.size(), 4u) << "the entered profile and batches 1 to 3";
  EXPECT_EQ(watcher.record.traces[0].temp[50], 500.0f);
  EXPECT_EQ(profile_log(watcher.record), profile_log_header() + watcher.rows);
}

// Run again, the same keys give the same end; the watcher is told of each end before its picture
// is held, and of every run's traces, each run after it is told that one starts again.
TEST(RunPath, AHeldEndSaysHowFarEachRunCame) {
  FaultyFrontend frontend;
  frontend.holds = 2;
  RunSetup setup;
  setup.watched = true;
  Watcher watcher;
  const RunEnd end = run_on_frontend(frontend, whole_profile_to_batch_2(), setup, watcher);
  EXPECT_EQ(end.reason, EndReason::Stopped);
  const std::string line =
      "Stopped after batch 2 (18 steps) \u00b7 R: again \u00b7 G: go on \u00b7 other keys: leave";
  EXPECT_EQ(frontend.held, (std::vector<std::string>{line, line}))
      << "the first run, and the same keys again";
  const std::string held = "holding after " + std::to_string(end.keys.size()) + " keys";
  const std::vector<std::string> run = {"trace 0 at 0", "trace 1 at 8", "trace 2 at 18", held};
  std::vector<std::string> told = {"digits"};
  told.insert(told.end(), run.begin(), run.end());
  told.emplace_back("again");
  told.insert(told.end(), run.begin(), run.end());
  EXPECT_EQ(watcher.told, told);
  EXPECT_EQ(frontend.restores, 1);
}

// G goes on: the same keys but for the stop key, so the run passes the stop (--stop-after's too)
// and ends where an unstopped run ends; R then gives that run again, and G after an overflow
// too, for there is nothing past it.
TEST(RunPath, GoingOnRunsTheSameKeysPastTheStop) {
  FaultyFrontend frontend;
  frontend.choices = {HoldChoice::GoOn, HoldChoice::Again, HoldChoice::GoOn, HoldChoice::Leave};
  RunSetup setup;
  setup.watched = true;
  Watcher watcher;
  const RunEnd end = run_on_frontend(frontend, whole_profile_to_batch_2(), setup, watcher);
  const std::string overflow =
      "Ended with Overflow after batch 32 (118046 steps) \u00b7 R: again \u00b7 other keys: leave";
  EXPECT_EQ(frontend.held,
            (std::vector<std::string>{"Stopped after batch 2 (18 steps) \u00b7 R: "
                                      "again \u00b7 G: go on \u00b7 other keys: leave",
                                      overflow, overflow, overflow}));
  EXPECT_EQ(end.reason, EndReason::Overflow);
  EXPECT_EQ(end.keys.size(), 103u) << "the faces and the profile, and no stop key";
}

// Whatever the held picture was asked, R or G, the last run's keys, typed again, give its traces
// and its screen again: what a key log replayed must give.
TEST(RunPath, TheLastRunsKeysGiveItAgain) {
  const struct {
    const char* what;
    std::vector<HoldChoice> choices;
    std::size_t key_after_hold;  // 0 for none
    EndReason last_end;
  } cases[] = {
      {"R", {HoldChoice::Again}, 0, EndReason::Stopped},
      {"G to the end", {HoldChoice::GoOn}, 0, EndReason::Overflow},
      {"G to a key", {HoldChoice::GoOn}, 1, EndReason::Stopped},
      {"G to a key, then R", {HoldChoice::GoOn, HoldChoice::Again}, 1, EndReason::Stopped},
      {"R, then G to a key", {HoldChoice::Again, HoldChoice::GoOn}, 2, EndReason::Stopped},
  };
  for (const auto& c : cases) {
    FaultyFrontend frontend;
    frontend.choices = c.choices;
    frontend.key_after_hold = c.key_after_hold;
    frontend.key_at_take = 2000;  // well past the sweep's and the first batches' looks
    RunSetup setup;
    setup.watched = true;
    setup.keep_screen = true;
    Watcher watcher;
    const RunEnd end = run_on_frontend(frontend, whole_profile_to_batch_2(), setup, watcher);
    ASSERT_EQ(frontend.held.size(), c.choices.size() + 1) << c.what;
    EXPECT_EQ(end.reason, c.last_end) << c.what;
    ASSERT_FALSE(watcher.record.traces.empty()) << c.what;
    const int last_batch = watcher.record.traces.back().batch;
    if (c.choices.back() == HoldChoice::GoOn) {
      EXPECT_GT(last_batch, 2) << c.what << ": on past the stop after batch 2";
    }
    EXPECT_EQ(last_batch == 32, c.last_end == EndReason::Overflow) << c.what;

    Options replay;
    const KeyScript keys = parse_key_file(key_script_text(end.keys));
    ASSERT_EQ(keys.error, "") << c.what;
    replay.keys = keys.keys;
    FaultyFrontend plain;
    Watcher replayed;
    RunSetup kept;
    kept.keep_screen = true;
    const RunEnd again = run_on_frontend(plain, replay, kept, replayed);
    EXPECT_EQ(again.reason, c.last_end) << c.what;
    EXPECT_EQ(replayed.rows, watcher.rows) << c.what;
    ASSERT_TRUE(end.screen && again.screen) << c.what;
    EXPECT_EQ(render_screen(*again.screen).rgb, render_screen(*end.screen).rgb) << c.what;
  }
}

TEST(RunPath, AnythingUnexpectedEndsWithOneLineAndTheDisplayPutBack) {
  struct Case {
    const char* what;
    std::function<void()> at_show;
    std::function<void()> at_restore;
    std::string line;
  };
  const auto none = [] {};
  const Case cases[] = {
      {"a standard error", [] { throw std::runtime_error("the display caught fire"); }, none,
       "tervanok: the display caught fire"},
      {"an error that names the program", [] { throw std::runtime_error("tervanok: no room"); },
       none, "tervanok: no room"},
      {"anything else thrown", [] { throw 42; }, none, UNEXPECTED_FAILURE},
      {"a put-back that fails after the program's own end", none,
       [] { throw std::runtime_error("the terminal is gone"); }, "tervanok: the terminal is gone"},
      {"a put-back that fails after a failure", [] { throw 42; },
       [] { throw std::runtime_error("the terminal is gone"); }, UNEXPECTED_FAILURE},
  };
  for (const Case& c : cases) {
    FaultyFrontend frontend;
    frontend.at_show = c.at_show;
    frontend.at_restore = c.at_restore;
    Watcher watcher;
    const RunEnd end = run_on_frontend(frontend, keyed("", 0), RunSetup{}, watcher);
    EXPECT_EQ(end.status, 1) << c.what;
    EXPECT_EQ(end.failure, c.line) << c.what;
    EXPECT_EQ(frontend.restores, 1) << c.what;
  }
}

}  // namespace
}  // namespace tervanok
