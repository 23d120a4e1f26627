// One run as every main starts it: the typed keys and the watch reach the program, and whatever
// ends the run comes back as a status and at most one line, with the display put back once.
#include "app/run_path.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/profile_log.hpp"

namespace tervanok {
namespace {

// Drives run_on_frontend from typed keys to its RunEnd through a front end that needs no display
// and can be told to throw. Each test builds Options with keyed, runs, then compares the returned
// status, reason and failure line with what the front end recorded. The at_show and at_restore
// hooks inject exceptions, while restores and held keep count of the put-backs and of the lines
// offered at the end of a run. Those two are never reset, so each case needs a front end of its
// own.
class FaultyFrontend final : public Frontend {
 public:
  std::function<void()> at_show = [] {};
  std::function<void()> at_restore = [] {};
  int restores = 0;

  bool can_show_graphics() const override { return true; }
  void show(const Screen&) override { at_show(); }
  InputReport take_keys(KeyQueue&) override { return {}; }
  // With no key queued this reports the end of the input at once instead of blocking, so a run
  // that wants more keys than the test typed ends rather than hangs.
  InputReport wait_for_input(KeyQueue& keys, Clock::time_point) override {
    return {keys.empty() ? InputEvent::InputEnded : InputEvent::Arrived};
  }
  void sound_bell() override {}
  void restore() override {
    // Counted before the hook runs, so a put-back that throws still shows as one attempt.
    ++restores;
    at_restore();
  }
  HoldChoice hold(std::string_view line) override {
    held.emplace_back(line);
    // The line is already stored, so size includes this call: with holds at 2 the first call sees
    // 1 < 2 and asks for another run, the second sees 2 and leaves.
    return held.size() < holds ? HoldChoice::Again : HoldChoice::Leave;
  }
  std::size_t holds = 1;  // the hold that leaves
  std::vector<std::string> held;
};

Options keyed(const std::string& text, int stop_after) {
  Options options;
  for (const char c : text) options.keys.push_back(Key::character(static_cast<unsigned char>(c)));
  options.stop_after = stop_after;
  return options;
}

TEST(RunPath, TheKeysAndTheWatchReachTheProgram) {
  FaultyFrontend frontend;
  std::vector<std::string> rows;
  RunSetup setup;
  setup.write_row = [&rows](std::string_view row) { rows.emplace_back(row); };
  setup.keep_screen = true;
  const RunEnd end = run_on_frontend(frontend, keyed("f9i" + std::string(100, '0'), 2), setup);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(end.reason, EndReason::Stopped);
  EXPECT_EQ(end.failure, "");
  EXPECT_EQ(rows.size(), 3u) << "the entered profile and batches 1 and 2";
  // Asserted, since the next line dereferences it.
  ASSERT_TRUE(end.screen);
  EXPECT_EQ(end.screen->mode(), ScreenMode::Graphics) << "the screen as the run left it";
  EXPECT_EQ(frontend.restores, 1);
}

// A log kept as numbers (the page's) writes out as the log written as it goes, row for row.
TEST(RunPath, TheRowsKeptAsNumbersAreTheRowsOfTheLog) {
  FaultyFrontend frontend;
  std::vector<std::string> written;
  std::vector<std::string> kept;
  RunSetup setup;
  setup.write_row = [&written](std::string_view row) { written.emplace_back(row); };
  setup.keep_row = [&kept](int batch, long steps, const std::array<float, NODE_COUNT>& temp) {
    kept.push_back(profile_log_row(batch, steps, temp));
  };
  const RunEnd end = run_on_frontend(frontend, keyed("f9i" + std::string(100, '5'), 3), setup);
  EXPECT_EQ(end.reason, EndReason::Stopped);
  // The size comes first because two empty logs would also compare equal.
  ASSERT_EQ(written.size(), 4u) << "the entered profile and batches 1 to 3";
  EXPECT_EQ(kept, written);
}

// The front end asks for one repeat. The same line twice shows that the repeat got the same keys
// and stopped at the same batch and step, and the single restore shows that the display is not put
// back between runs.
TEST(RunPath, AHeldEndSaysHowFarEachRunCame) {
  FaultyFrontend frontend;
  frontend.holds = 2;
  RunSetup setup;
  setup.watched = true;
  Options options = keyed("f9i" + std::string(100, '0'), 2);
  options.pace = PACE_MAX;
  const RunEnd end = run_on_frontend(frontend, options, setup);
  EXPECT_EQ(end.reason, EndReason::Stopped);
  const std::string line =
      "Stopped by a key after batch 2 (18 steps) \u00b7 R: again \u00b7 other keys: leave";
  EXPECT_EQ(frontend.held, (std::vector<std::string>{line, line}))
      << "the first run, and the same keys again";
  EXPECT_EQ(frontend.restores, 1);
}

TEST(RunPath, AnythingUnexpectedEndsWithOneLineAndTheDisplayPutBack) {
  struct Case {
    const char* what;
    std::function<void()> at_show;
    std::function<void()> at_restore;
    std::string line;
  };
  const auto none = [] {};
  // The program's name is put before a message that lacks it and is not doubled. The first failure
  // wins: when show throws 42 and restore then throws too, the line stays UNEXPECTED_FAILURE.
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
    // No key is typed, so the run ends at its first wait for one.
    const RunEnd end = run_on_frontend(frontend, keyed("", 0), RunSetup{});
    EXPECT_EQ(end.status, 1) << c.what;
    EXPECT_EQ(end.failure, c.line) << c.what;
    EXPECT_EQ(frontend.restores, 1) << c.what;
  }
}

}  // namespace
}  // namespace tervanok
