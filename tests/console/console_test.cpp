// The console's keyboard, bell, argument checks and fatal report.
#include "console/console.hpp"

#include <gtest/gtest.h>

#include "app/exit_status.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

using testing::row_text;
using testing::run_to_end;
using testing::TestFrontend;

TEST(Keys, ComeOutOnceEachInTheOrderTyped) {
  TestFrontend frontend;
  Console console(frontend);
  EXPECT_TRUE(console.poll_key().empty());
  console.press_key(Key::character('a'));
  console.press_key(Key::extended(72));
  console.press_key(Key::character('b'));
  EXPECT_EQ(console.poll_key(), Key::character('a'));
  EXPECT_EQ(console.wait_key(), Key::extended(72));
  EXPECT_EQ(console.poll_key().bytes(), "b");
  EXPECT_TRUE(console.poll_key().empty());
  const ProgramEnd end = run_to_end([&] { console.wait_key(); });
  EXPECT_EQ(end.reason, EndReason::InputEnded);
  EXPECT_EQ(exit_status(end), 0);
}

TEST(Keys, TheRecordSaysWhichKeysReachedTheProgramAndWhere) {
  TestFrontend frontend;
  frontend.key_at_take[4] = Key::character('x');  // arrives at the second poll
  Console console(frontend);
  console.press_key(Key::character('f'));
  console.press_key(Key::extended(72));
  EXPECT_EQ(console.wait_key(), Key::character('f'));
  EXPECT_EQ(console.wait_key(), Key::extended(72));
  EXPECT_TRUE(console.poll_key().empty());
  EXPECT_EQ(console.poll_key(), Key::character('x'));
  // Keys still waiting, and polls that found none, are not in it.
  console.press_key(Key::character('y'));
  EXPECT_EQ(console.keys_taken(),
            (KeyRecord{Key::character('f'), Key::extended(72), {Key::character('x'), 1}}));
}

TEST(Keys, TypedAgainTheRecordGivesEachKeyAtItsPlace) {
  // A key with a place waits for its poll even while the program waits for other keys.
  TestFrontend frontend;
  Console console(frontend);
  const KeyRecord typed{
      {Key::character('s'), 3}, Key::character('a'), {Key::character('t'), 3}, Key::character('b')};
  console.type_ahead(typed);
  EXPECT_EQ(console.wait_key(), Key::character('a'));
  EXPECT_EQ(console.wait_key(), Key::character('b'));
  EXPECT_EQ(run_to_end([&] { console.wait_key(); }).reason, EndReason::InputEnded);
  for (int poll = 0; poll < 3; ++poll) EXPECT_TRUE(console.poll_key().empty()) << poll;
  EXPECT_EQ(console.poll_key(), Key::character('s'));
  EXPECT_EQ(console.poll_key(), Key::character('t'));
  EXPECT_EQ(console.keys_taken(), (KeyRecord{Key::character('a'),
                                             Key::character('b'),
                                             {Key::character('s'), 3},
                                             {Key::character('t'), 4}}));
}

TEST(Keys, KeysTypedFirstGoAheadOfThoseWaiting) {
  TestFrontend frontend;
  Console console(frontend);
  console.press_key(Key::character('x'));
  console.type_first({Key::character('1'), Key::character('2')});
  for (const char expected : {'1', '2', 'x'}) {
    EXPECT_EQ(console.wait_key(), Key::character(static_cast<unsigned char>(expected)));
  }
}

TEST(Keys, KeysTypedAheadComeAfterThoseWaitingAndBeforeThoseThatCome) {
  // The typed keys are read as they are taken, and still keep their place in the queue.
  TestFrontend frontend;
  Console console(frontend);
  console.press_key(Key::character('p'));
  const KeyRecord typed{Key::character('a'), {Key::character('h'), 0}, Key::character('b')};
  console.type_ahead(typed);
  console.press_key(Key::character('x'));
  console.type_first({Key::character('1')});
  for (const char expected : {'1', 'p', 'a', 'b', 'x'}) {
    EXPECT_EQ(console.wait_key(), Key::character(static_cast<unsigned char>(expected)));
  }
  EXPECT_EQ(console.poll_key(), Key::character('h'));
  EXPECT_TRUE(console.poll_key().empty());
}

TEST(Pace, AFrontEndMayHoldTheBatchesAndLetThemGoWithoutAKeyReachingTheProgram) {
  class Holding final : public Frontend {
   public:
    int held_looks = 0;
    bool can_show_graphics() const override { return true; }
    void show(const Screen&) override {}
    InputReport take_keys(KeyQueue&) override { return {}; }
    InputReport wait_for_input(KeyQueue& keys, Clock::time_point) override {
      // A key typed while held waits for the program; it is not lost, and does not end the hold.
      if (++held_looks == 2) keys.push(Key::character('k'));
      return {InputEvent::TimedOut};
    }
    void sound_bell() override {}
    void restore() override {}
    int asked_pace() override {
      if (held_looks == 0) return PACE_HELD;
      return held_looks >= 3 ? PACE_AS_FAST_AS_IT_GOES : PACE_UNCHANGED;
    }
  };
  Holding frontend;
  ConsoleOptions options;
  options.pace = 1000;
  Console console(frontend, options);
  EXPECT_EQ(console.poll_key(), Key::character('k'));
  EXPECT_EQ(frontend.held_looks, 3);
  EXPECT_TRUE(console.poll_key().empty());
  EXPECT_EQ(frontend.held_looks, 3);  // as fast as it goes: no more waits
}

TEST(Pace, AHeldRunResumesAtThePaceItHadBefore) {
  // Held at the first look, resumed at the next, then left alone; a resume mistaken for no
  // change would hold for ever, so the front end lets go after a few looks and says so.
  class Resuming final : public Frontend {
   public:
    int looks = 0;
    int paced_waits = 0;
    bool can_show_graphics() const override { return true; }
    void show(const Screen&) override {}
    InputReport take_keys(KeyQueue&) override { return {}; }
    InputReport wait_for_input(KeyQueue&, Clock::time_point deadline) override {
      if (looks >= 2 && deadline != Clock::time_point::max()) ++paced_waits;
      return {InputEvent::TimedOut};
    }
    void sound_bell() override {}
    void restore() override {}
    int asked_pace() override {
      ++looks;
      if (looks == 1) return PACE_HELD;
      if (looks == 2) return PACE_RESUMED;
      return looks > 10 ? PACE_AS_FAST_AS_IT_GOES : PACE_UNCHANGED;
    }
  };
  Resuming frontend;
  ConsoleOptions options;
  options.pace = 2000;
  Console console(frontend, options);
  for (int poll = 0; poll < 5; ++poll) EXPECT_TRUE(console.poll_key().empty());
  EXPECT_LE(frontend.looks, 10) << "the resume was not taken";
  EXPECT_GT(frontend.paced_waits, 0) << "resumed, the steps keep their pace of 2000 a second";
}

TEST(Keys, UpperCaseAndCharacterCodes) {
  struct Case {
    Key key;
    Key upper;
    int code;
  };
  const Case cases[] = {
      {Key::character('a'), Key::character('A'), 'a'},
      {Key::character('z'), Key::character('Z'), 'z'},
      {Key::character('F'), Key::character('F'), 'F'},
      {Key::character('5'), Key::character('5'), '5'},
      {Key::character('{'), Key::character('{'), '{'},
      {Key::character(0xE9), Key::character(0xE9), 0xE9},
      {Key::extended('a'), Key::extended('a'), 0},  // scan codes are not letters
      {Key::extended(72), Key::extended(72), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_upper(c.key), c.upper) << c.key.bytes();
    EXPECT_EQ(char_code(c.key), c.code) << c.key.bytes();
  }
  EXPECT_EQ(Key::extended(72).bytes(), std::string("\0H", 2));
}

TEST(Bell, RingsWithoutTouchingTheScreen) {
  TestFrontend frontend;
  Console console(frontend);
  const std::uint64_t before = console.screen().revision();
  console.beep();
  console.beep();
  EXPECT_EQ(frontend.bells, 2);
  EXPECT_EQ(console.bells(), 2);
  EXPECT_EQ(console.screen().revision(), before);
}

TEST(EndProgram, EndsWithoutAWordAndStatusZero) {
  TestFrontend frontend;
  Console console(frontend);
  const ProgramEnd end = run_to_end([&] { console.end_program(); });
  EXPECT_EQ(end.reason, EndReason::Stopped);
  EXPECT_EQ(exit_status(end), 0);
  for (int row = 1; row <= Screen::ROWS; ++row)
    EXPECT_EQ(row_text(console.screen(), row), std::string(80, ' '));
  EXPECT_GE(frontend.shows, 1);  // the last picture is shown before the end
}

TEST(FatalReport, InTheTextModeStandsOnItsOwnLines) {
  TestFrontend frontend;
  Console console(frontend);
  console.set_text_colours(15, 1);
  console.print_text("before", PrintEnd::Stay);
  console.press_key(Key::character('x'));  // typed before the report: thrown away, not its key
  const ProgramEnd end = run_to_end([&] {
    console.fatal_error(FatalError::Overflow, CodeLocation{0x1A07, 0x03B2});
  });
  EXPECT_EQ(end.reason, EndReason::Overflow);
  EXPECT_EQ(exit_status(end), 0);
  const Screen& screen = console.screen();
  EXPECT_EQ(row_text(screen, 1, 1, 7), "before ");
  EXPECT_EQ(row_text(screen, 2),
            "Overflow in module TERVANOK at address 1A07:03B2" + std::string(32, ' '));
  EXPECT_EQ(row_text(screen, 3), std::string(80, ' '));
  EXPECT_EQ(row_text(screen, 4, 1, 32), "Hit any key to return to system ");
  EXPECT_EQ(screen.cursor_row(), 5);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.cell(2, 1), (Cell{'O', 15, 1}));
}

TEST(FatalReport, InTheGraphicsModeWrapsAtFortyColumnsOverThePicture) {
  TestFrontend frontend;
  Console console(frontend);
  console.set_screen_mode(1);
  console.draw_line(Point{0, 0}, Point{319, 199}, 1);
  const ProgramEnd end = run_to_end([&] {
    console.fatal_error(FatalError::IllegalFunctionCall, CodeLocation{0x0F2C, 0x0114});
  });
  EXPECT_EQ(end.reason, EndReason::IllegalFunctionCall);
  EXPECT_EQ(exit_status(end), 1);
  const Screen& screen = console.screen();
  // "Illegal function call in module TERVANOK" fills the row, so each later piece that does not
  // fit the rest of its row starts a new one.
  EXPECT_EQ(row_text(screen, 2), "Illegal function call in module TERVANOK");
  EXPECT_EQ(row_text(screen, 3, 1, 22), " at address 0F2C:0114 ");
  EXPECT_EQ(row_text(screen, 5, 1, 31), "Hit any key to return to system");
  EXPECT_EQ(screen.pixel(319, 199), 1);  // the picture stays around the text
  for (int y = 8; y < 16; ++y) {         // but a character cell is its glyph's alone
    for (int x = 0; x < Screen::WIDTH; ++x) ASSERT_NE(screen.pixel(x, y), 1) << x << "," << y;
  }
}

TEST(FatalReport, ItsPauseSleepsEvenWithKeysWaiting) {
  TestFrontend frontend;
  ConsoleOptions options;
  options.fatal_pause = std::chrono::milliseconds(20);
  Console console(frontend, options);
  console.press_key(Key::character(' '));  // held down from the plot
  run_to_end([&] { console.fatal_error(FatalError::Overflow, CodeLocation{1, 2}); });
  EXPECT_LE(frontend.waits, 3);  // a wait that found keys at once would be called over and over
}

TEST(ConsoleChecks, ADisplayWithoutGraphicsGivesIllegalFunctionCall) {
  TestFrontend frontend;
  frontend.graphics = false;
  Console console(frontend);
  const ProgramEnd end = run_to_end([&] { console.set_screen_mode(1); });
  EXPECT_EQ(end.reason, EndReason::IllegalFunctionCall);
  EXPECT_EQ(exit_status(end), 1);
  EXPECT_EQ(console.screen().mode(), ScreenMode::Text);
  EXPECT_EQ(row_text(console.screen(), 2, 1, 21), "Illegal function call");
}

TEST(ConsoleChecks, BadArgumentsGiveIllegalFunctionCall) {
  const std::vector<std::pair<const char*, std::function<void(Console&)>>> cases = {
      {"mode 2", [](Console& c) { c.set_screen_mode(2); }},
      {"width 60", [](Console& c) { c.set_text_width(60); }},
      {"colour 16", [](Console& c) { c.set_text_colours(16, 1); }},
      {"viewport 0", [](Console& c) { c.set_text_viewport(0, 5); }},
      {"viewport 25", [](Console& c) { c.set_text_viewport(22, 25); }},
      {"viewport upside down", [](Console& c) { c.set_text_viewport(9, 8); }},
      {"line in the text mode",
       [](Console& c) {
         c.draw_line(Point{}, Point{1, 1}, 1);
       }},
      {"palette in the text mode", [](Console& c) { c.set_palette(1, 1); }},
      {"attribute 4",
       [](Console& c) {
         c.set_screen_mode(1);
         c.set_point(Point{}, 4);
       }},
      {"colour 16 in the palette",
       [](Console& c) {
         c.set_screen_mode(1);
         c.set_palette(0, 16);
       }},
      {"empty window",
       [](Console& c) {
         c.set_screen_mode(1);
         c.set_world_window(1, 0, 1, 9);
       }},
  };
  // Not a structured binding: clang 14 cannot capture one in the lambda.
  for (const auto& entry : cases) {
    const auto& call = entry.second;
    TestFrontend frontend;
    Console console(frontend);
    EXPECT_EQ(run_to_end([&] { call(console); }).reason, EndReason::IllegalFunctionCall)
        << entry.first;
  }
}

// A front end that reports the same thing at every call, and counts the calls.
class ReportingFrontend final : public Frontend {
 public:
  InputReport report;
  Clock::duration interval = Clock::duration::zero();
  Key key_waiting;  // handed over at the first call that asks
  int asked = 0;

  bool can_show_graphics() const override { return true; }
  void show(const Screen&) override {}
  InputReport take_keys(KeyQueue& keys) override {
    ++asked;
    if (!key_waiting.empty()) keys.push(key_waiting);
    key_waiting = Key{};
    return report;
  }
  InputReport wait_for_input(KeyQueue& keys, Clock::time_point) override { return take_keys(keys); }
  Clock::duration input_interval() const override { return interval; }
  void sound_bell() override {}
  void restore() override {}
};

TEST(FrontendReports, EndTheRunWhereverTheConsoleLooksForKeys) {
  struct Place {
    const char* name;
    int pace;
    std::function<void(Console&)> call;
  };
  const Place places[] = {
      {"a poll", 0, [](Console& c) { c.poll_key(); }},
      {"a paced poll", 50, [](Console& c) { c.poll_key(); }},
      {"a wait for a key", 0, [](Console& c) { c.wait_key(); }},
      {"the fatal report's prompt", 0,
       [](Console& c) {
         c.fatal_error(FatalError::Overflow, CodeLocation{1, 2});
       }},
  };
  struct Case {
    InputReport report;
    EndReason reason;
    int signal;
  };
  const Case cases[] = {
      {{InputEvent::DisplayClosed}, EndReason::DisplayClosed, 0},
      {{InputEvent::DisplayLost}, EndReason::DisplayLost, 0},
      {{InputEvent::Signalled, 15}, EndReason::Signalled, 15},
      {{InputEvent::Signalled, 1}, EndReason::Signalled, 1},
  };
  for (const Place& place : places) {
    for (const Case& c : cases) {
      SCOPED_TRACE(place.name);
      ReportingFrontend frontend;
      frontend.report = c.report;
      ConsoleOptions options;
      options.pace = place.pace;
      Console console(frontend, options);
      console.press_key(Key::character('k'));  // a key waiting does not hide the end
      const ProgramEnd end = run_to_end([&] { place.call(console); });
      EXPECT_EQ(end.reason, c.reason);
      EXPECT_EQ(end.signal, c.signal);
    }
  }
}

TEST(FrontendReports, WhatEndsNoRunLetsAPollGoOn) {
  for (const InputEvent event :
       {InputEvent::Arrived, InputEvent::TimedOut, InputEvent::InputEnded}) {
    ReportingFrontend frontend;
    frontend.report = {event};
    frontend.key_waiting = Key::character('k');
    Console console(frontend);
    EXPECT_EQ(console.poll_key(), Key::character('k'));
    EXPECT_TRUE(console.poll_key().empty());
  }
}

TEST(InputThrottle, TheBatchesAskTheFrontEndNoMoreOftenThanItSays) {
  ReportingFrontend frontend;
  frontend.interval = std::chrono::hours(1);
  frontend.key_waiting = Key::character('k');
  Console console(frontend);
  // The clock is looked at every so many polls; the first look asks.
  for (std::uint64_t poll = 1; poll < Console::POLLS_PER_CLOCK_READ; ++poll) {
    ASSERT_TRUE(console.poll_key().empty()) << poll;
  }
  EXPECT_EQ(frontend.asked, 0);
  EXPECT_EQ(console.poll_key(), Key::character('k'));
  EXPECT_EQ(frontend.asked, 1);
  for (int poll = 0; poll < 100000; ++poll) console.poll_key();
  EXPECT_EQ(frontend.asked, 1);
  // A wait for a key asks at once, whatever the batches' rate.
  frontend.key_waiting = Key::character('w');
  EXPECT_EQ(console.wait_key(), Key::character('w'));
  EXPECT_EQ(frontend.asked, 2);
}

TEST(InputThrottle, KeysWithAPlaceComeAtItEvenWhenTheFrontEndIsSeldomAsked) {
  // Places on both sides of the first poll that looks at the clock, and two at one place.
  constexpr std::uint64_t LOOK = Console::POLLS_PER_CLOCK_READ;
  ReportingFrontend frontend;
  frontend.interval = std::chrono::hours(1);
  Console console(frontend);
  const KeyRecord typed{{Key::character('a'), 0},        {Key::character('b'), LOOK - 2},
                        {Key::character('c'), LOOK - 1}, {Key::character('d'), LOOK},
                        {Key::character('e'), LOOK},     {Key::character('f'), LOOK + 136}};
  console.type_ahead(typed);
  KeyRecord taken;
  for (std::uint64_t poll = 0; poll < LOOK + 236; ++poll) {
    const Key key = console.poll_key();
    if (!key.empty()) taken.emplace_back(key, poll);
  }
  // The two keys of one place come one a poll, the second at the poll after.
  const KeyRecord expected{{Key::character('a'), 0},        {Key::character('b'), LOOK - 2},
                           {Key::character('c'), LOOK - 1}, {Key::character('d'), LOOK},
                           {Key::character('e'), LOOK + 1}, {Key::character('f'), LOOK + 136}};
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(console.keys_taken(), expected);
  EXPECT_EQ(frontend.asked, 1);
}

TEST(InputThrottle, ThePollsBeforeStepsAreThoseThatPollKeyMakes) {
  // One console polled poll by poll, one asked how many steps may follow its polls: the same keys
  // at the same places, the front end asked as often, and nearly every poll made at once. Places
  // beside the clock's looks and at the first poll after a run of quiet ones.
  constexpr std::uint64_t LOOK = Console::POLLS_PER_CLOCK_READ;
  const KeyRecord typed{{Key::character('a'), 0},
                        {Key::character('b'), LOOK - 2},
                        {Key::character('c'), LOOK - 1},
                        {Key::character('d'), LOOK},
                        {Key::character('e'), LOOK},
                        {Key::character('f'), LOOK + 136},
                        {Key::character('g'), 15 * LOOK + 40}};
  constexpr int POLLS = static_cast<int>(20 * LOOK + 20);
  ReportingFrontend one_by_one_frontend;
  one_by_one_frontend.interval = std::chrono::hours(1);
  one_by_one_frontend.key_waiting = Key::character('k');
  ReportingFrontend batched_frontend = one_by_one_frontend;
  Console one_by_one(one_by_one_frontend);
  Console batched(batched_frontend);
  one_by_one.type_ahead(typed);
  batched.type_ahead(typed);
  for (int poll = 0; poll < POLLS; ++poll) one_by_one.poll_key();
  int questions = 0;
  for (int poll = 0; poll < POLLS; ++questions) {
    const int steps = batched.poll_before_steps(POLLS - poll);
    ASSERT_LE(steps, POLLS - poll);
    poll += steps == 0 ? 1 : steps;
  }
  EXPECT_EQ(batched.keys_taken(), one_by_one.keys_taken());
  EXPECT_EQ(batched_frontend.asked, one_by_one_frontend.asked);
  EXPECT_LT(questions, POLLS / 10);

  // With a pace, with a front end asked at every poll, or with a key waiting, every poll is made
  // as poll_key makes it, one a question.
  struct Case {
    const char* name;
    int pace;
    Clock::duration interval;
    bool key_waiting;
    int steps;
  };
  const Case one_poll[] = {
      {"a pace", 1000, std::chrono::hours(1), false, 1},
      {"asked at every poll", 0, Clock::duration::zero(), false, 1},
      {"a key waiting", 0, std::chrono::hours(1), true, 0},
  };
  for (const Case& c : one_poll) {
    ReportingFrontend frontend;
    frontend.interval = c.interval;
    Console console(frontend, ConsoleOptions{c.pace, {}});
    if (c.key_waiting) console.press_key(Key::character('w'));
    EXPECT_EQ(console.poll_before_steps(1000), c.steps) << c.name;
  }
}

}  // namespace
}  // namespace tervanok
