// Whole runs in a real terminal: tmux runs the program while the test types and reads the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/terminal/tmux_session.hpp"
#include "support/temp_folder.hpp"

namespace tervanok {
namespace {

using namespace tmux_session;

// The "Overflow" report over the plot, then its key, typed until the program ends with status 0
// and the terminal put back.
void runs_to_its_report_and_ends(const Session& session) {
  ASSERT_TRUE(wait_for([&] { return session.showing_words(FATAL_PROMPT); }, 60s))
      << session.shown();
  EXPECT_EQ(words_of(session.screen()[1]).rfind("Overflow in module TERVANOK at address ", 0), 0U)
      << session.shown();
  ASSERT_TRUE(session.type_until_ended("x"));
  EXPECT_EQ(session.status(), "0");
  session.expect_terminal_put_back();
}

TEST(TerminalSession, WholeRunAndTheTerminalPutBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const Session session;
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
  const std::vector<std::string> title = session.screen();
  EXPECT_EQ(title[2], INDENT + "      ***   TERVANOK   ***");
  EXPECT_EQ(title[4], INDENT + "               by Quennart");
  EXPECT_EQ(title[18], INDENT + "NOTE !  -  Press any key to stop program during plots  ...");

  // Ctrl+C and Ctrl+Z are keys like any other: the question only rings the bell.
  session.press("C-c C-z");
  // A terminal too small is told so, and the screen comes back when it grows again.
  session.tmux("resize-window -t run -x 60 -y 20");
  ASSERT_TRUE(wait_for([&] {
    return session.screen()[0].rfind("The terminal is too small for tervanok: it needs 80", 0) == 0;
  })) << session.shown();
  session.tmux("resize-window -t run -x 80 -y 25");
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();

  session.type("f");
  ASSERT_TRUE(session.wait_for_row(22, INDENT + "Press key for left fixed temperature ..."))
      << session.shown();
  session.type("9");
  ASSERT_TRUE(session.wait_for_row(22, INDENT + "Right Side  (I)nsulated  or  (F)ixed  ?"))
      << session.shown();
  session.type("i");
  ASSERT_TRUE(wait_for([&] { return session.showing_plot(); })) << session.shown();

  // The whole profile, then the batches run until the "Overflow" report stands over the plot.
  session.type(std::string(100, '0'));
  runs_to_its_report_and_ends(session);
}

// In a terminal, --profile types the sweep's digits as it starts while the person keys the side
// questions: the run is the one a script gives with the same keys.
TEST(TerminalSession, AProfileIsTypedWhenTheSweepStartsAndThePersonKeysTheRest) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const testing::TempFolder files("profile");
  const std::string logs = " --stop-after=3 --profile=middle";
  SessionSetup setup;
  setup.arguments = logs + " --profile-log=" + (files / "keyed.csv").string() +
                    " --key-log=" + (files / "keyed.keys").string();
  {
    const Session session(setup);
    ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
    session.type("f");
    ASSERT_TRUE(session.wait_for_row(22, INDENT + "Press key for left fixed temperature ..."))
        << session.shown();
    session.type("9i");
    ASSERT_TRUE(wait_for([&] { return session.ended(); }, 30s)) << session.shown();
    EXPECT_EQ(session.status(), "0");
  }
  const std::string scripted = "'" TERVANOK_BINARY "' --ui=none --keys=f9i" + logs +
                               " --profile-log='" + (files / "scripted.csv").string() +
                               "' --key-log='" + (files / "scripted.keys").string() + "'";
  ASSERT_EQ(std::system(scripted.c_str()), 0);
  const std::string log = testing::read_file(files / "keyed.csv");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 5);  // the header, the profile, 3 batches
  EXPECT_EQ(log, testing::read_file(files / "scripted.csv"));
  EXPECT_EQ(testing::read_file(files / "keyed.keys"), testing::read_file(files / "scripted.keys"));
}

// Past the stability limit the traces leave the plot and the temperatures become infinities and
// NaNs; the terminal shows the clipped lines and the run still comes to its "Overflow" report.
TEST(TerminalSession, AnUnstableDiffusionNumberRunsToItsUsualEnd) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SessionSetup setup;
  setup.arguments = "--diffusion-number=0.6 --keys=f9i" + std::string(100, '0');
  const Session session(setup);
  runs_to_its_report_and_ends(session);
}

// A terminal that misreports itself can be told how to draw the plot; every drawing runs the whole
// program to its report and its end, and puts the terminal back. tmux draws no images, so there
// the report is seen only in cells; the profile log shows that the image runs got there too.
TEST(TerminalSession, EveryForcedDrawingRunsToItsEnd) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* value;
    bool in_cells;
  };
  const std::vector<Case> cases = {
      {"braille", true}, {"blocks", true}, {"sixel", false}, {"kitty", false}};
  std::vector<std::unique_ptr<Session>> sessions;
  for (const Case& c : cases) {
    SessionSetup setup;
    setup.name = std::string("forced-") + c.value;
    setup.first = std::string("export TERVANOK_GRAPHICS=") + c.value;
    setup.profile_log = true;
    setup.arguments = "--keys=f9i" + std::string(100, '0');
    sessions.push_back(std::make_unique<Session>(setup));
  }
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Session& session = *sessions[k];
    const char* what = cases[k].value;
    // The entered profile and 32 batches, then the report.
    ASSERT_TRUE(wait_for([&] { return session.profile_rows() == 33; }, 60s)) << what << "\n"
                                                                             << session.shown();
    if (cases[k].in_cells) {
      EXPECT_TRUE(wait_for([&] { return session.showing_words(FATAL_PROMPT); })) << what << "\n"
                                                                                 << session.shown();
    }
    ASSERT_TRUE(session.type_until_ended("x")) << what;
    EXPECT_EQ(session.status(), "0") << what;
    session.expect_terminal_put_back();
  }

  // A value that names no drawing: one line, and no terminal taken.
  SessionSetup wrong;
  wrong.name = "forced-wrong";
  wrong.first = "export TERVANOK_GRAPHICS=half";
  const Session session(wrong);
  ASSERT_TRUE(wait_for([&] { return session.ended(); })) << session.shown();
  EXPECT_EQ(session.status(), "1");
  EXPECT_TRUE(session.showing("TERVANOK_GRAPHICS=half is none of")) << session.shown();
  session.expect_terminal_put_back();
}

// A DISPLAY left over from another session (a tmux re-attached over SSH) names a display that
// does not answer: the default run is shown in the terminal, never in a window nobody sees.
TEST(TerminalSession, AStaleDisplayLeavesTheDefaultRunToTheTerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SessionSetup setup;
  // The graphics drivers that SDL tried keep memory to the end, which the sanitizer build's leak
  // check would count against the run.
  setup.first =
      "export DISPLAY=:9999 ASAN_OPTIONS=detect_leaks=0; unset WAYLAND_DISPLAY SDL_VIDEODRIVER";
  setup.arguments = "--ui=auto";
  const Session session(setup);
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
  session.type("f9i" + std::string(100, '0') + "x");
  ASSERT_TRUE(wait_for([&] { return session.ended(); })) << session.shown();
  EXPECT_EQ(session.status(), "0");
  session.expect_terminal_put_back();
}

// As a class sees it: paced at the old PC's speed, a status line on the spare row, the picture
// held after the stop key, R for the same run again, another key to leave.
TEST(TerminalSession, APacedRunHeldAfterItsStopAndRunAgainTheSame) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SessionSetup setup;
  setup.as_a_user = true;
  setup.rows = 26;  // the plot takes 25 rows: one to spare
  setup.profile_log = true;
  const Session session(setup);
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
  session.type("f9i");
  ASSERT_TRUE(wait_for([&] { return session.showing("node 1 of 100"); })) << session.shown();
  session.type(std::string(36, '0'));
  ASSERT_TRUE(wait_for([&] { return session.showing("node 37 of 100"); })) << session.shown();
  session.type(std::string(64, '0'));

  // The first trace soon, then ten more over several seconds: at 40 steps a second the tenth
  // batch ends 342 steps, 8.6 s, in.
  ASSERT_TRUE(wait_for([&] { return session.profile_rows() >= 2; })) << session.shown();
  const auto first_trace = std::chrono::steady_clock::now();
  ASSERT_TRUE(wait_for([&] { return session.profile_rows() >= 11; }, 60s)) << session.shown();
  EXPECT_GE(std::chrono::steady_clock::now() - first_trace, 5s);
  EXPECT_TRUE(wait_for([&] {
    return session.screen()[25].find("batch 10 \u00B7 342 steps \u00B7 Fo = 0.0134") !=
           std::string::npos;
  })) << session.shown();

  // The stop key: the picture stays, with the end line on the spare row.
  session.type(" ");
  ASSERT_TRUE(wait_for([&] { return session.showing("Stopped after batch"); })) << session.shown();
  std::this_thread::sleep_for(1s);  // past the moment in which keys are let go by
  const std::string held = session.shown_in_colour();
  const std::string end_line = session.screen()[25];
  EXPECT_NE(end_line.find("R: again"), std::string::npos) << end_line;
  // Around the picture, in the columns it leaves: the top grid line's temperature and, cut to
  // the narrow margins, what each face is.
  EXPECT_EQ(session.screen()[0].rfind(" 900\u00B0 ", 0), 0U) << session.shown();
  EXPECT_TRUE(session.showing("fixed")) << session.shown();
  EXPECT_TRUE(session.showing("insul.")) << session.shown();
  EXPECT_FALSE(session.ended());
  const int rows_logged = session.profile_rows();

  // R: the same keys again, the stop key at its own poll: the same picture, every cell and
  // colour, and the same end line. The log, started again, is as long again.
  session.type("r");
  ASSERT_TRUE(wait_for([&] { return session.screen()[25] != end_line; })) << session.shown();
  ASSERT_TRUE(wait_for([&] { return session.screen()[25] == end_line; }, 60s)) << session.shown();
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(session.shown_in_colour(), held);
  EXPECT_EQ(session.profile_rows(), rows_logged);

  // Any other key leaves, with the program's status and the terminal put back.
  session.type("q");
  ASSERT_TRUE(wait_for([&] { return session.ended(); })) << session.shown();
  EXPECT_EQ(session.status(), "0");
  session.expect_terminal_put_back();
}

// G goes on past the stop, R runs that run again; whatever the held picture was asked, the files
// are the last run's, and its key log, typed again, gives its profile log, its screenshot and its
// comparison log byte for byte.
TEST(TerminalSession, TheLastRunsKeyLogGivesItsFilesAgain) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const testing::TempFolder folder("last-run");
  const auto named = [&](const char* name) { return quoted((folder / name).string()); };
  SessionSetup setup;
  setup.as_a_user = true;
  setup.rows = 26;
  setup.arguments =
      "--pace=2000 --faces=F9,I --profile=ramp --stop-after=2 --profile-log=" + named("held.csv") +
      " --key-log=" + named("held.keys") + " --screenshot=" + named("held.png") +
      " --compare=analytic --compare-log=" + named("held-compare.csv");
  const Session session(setup);
  const std::string first_end = "Stopped after batch 2 (18 steps)";
  ASSERT_TRUE(wait_for([&] { return session.showing(first_end); })) << session.shown();
  std::this_thread::sleep_for(1s);  // past the moment in which keys are let go by

  // G: on past batch 2 until a key stops it.
  session.type("g");
  ASSERT_TRUE(wait_for([&] { return !session.showing(first_end); })) << session.shown();
  std::this_thread::sleep_for(1500ms);
  session.type("x");
  ASSERT_TRUE(wait_for([&] { return session.showing("Stopped after batch"); })) << session.shown();
  const std::string end_line = session.screen()[25];
  EXPECT_EQ(end_line.find(first_end), std::string::npos) << end_line;
  std::this_thread::sleep_for(1s);

  // R: that run again, to its own stop.
  session.type("r");
  ASSERT_TRUE(wait_for([&] { return session.screen()[25] != end_line; })) << session.shown();
  ASSERT_TRUE(wait_for([&] { return session.screen()[25] == end_line; }, 60s)) << session.shown();
  std::this_thread::sleep_for(1s);
  session.type("q");
  ASSERT_TRUE(wait_for([&] { return session.ended(); })) << session.shown();
  EXPECT_EQ(session.status(), "0");

  const std::string replay =
      quoted(TERVANOK_BINARY) + " --ui=none --keys=@" + named("held.keys") +
      " --profile-log=" + named("again.csv") + " --screenshot=" + named("again.png") +
      " --compare=analytic --compare-log=" + named("again-compare.csv") + "; echo $?";
  EXPECT_EQ(output_of(replay), "0\n");
  const std::string log = read_file(folder / "held.csv");
  EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 4) << "past the stop after batch 2";
  EXPECT_EQ(read_file(folder / "again.csv"), log);
  const std::string picture = read_file(folder / "held.png");
  EXPECT_FALSE(picture.empty());
  EXPECT_EQ(read_file(folder / "again.png"), picture);
  EXPECT_EQ(read_file(folder / "again-compare.csv"), read_file(folder / "held-compare.csv"));
}

// The pace's controls on the status row, worked by clicks that the terminal reports (sent here as
// its bytes): pause holds the batches and gives the program no key, so the run goes on where it
// was; max then runs it to its end. The mouse is off again once it has ended.
TEST(TerminalSession, TheMouseHoldsAndSpeedsTheBatchesWithoutAKey) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SessionSetup setup;
  setup.as_a_user = true;
  setup.rows = 24;
  setup.profile_log = true;
  setup.arguments = "--faces=F9,I --profile=0x100";
  const Session session(setup);
  ASSERT_TRUE(wait_for([&] { return session.profile_rows() >= 3; })) << session.shown();
  ASSERT_TRUE(session.value("#{mouse_sgr_flag}") == "1");
  const std::string row = session.screen()[23];
  ASSERT_NE(row.find("pause 1x 10x max (mouse only, no key)"), std::string::npos) << row;
  const auto click = [&session, &row](const std::string& word) {
    // The terminal's columns count from 1; a press and its release.
    const std::string at = std::to_string(row.find(word) + 1) + ";24";
    session.type("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
  };
  click("pause");
  std::this_thread::sleep_for(500ms);
  const int held_at = session.profile_rows();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(session.profile_rows(), held_at) << "the batches went on while paused";
  EXPECT_FALSE(session.showing("Stopped by a key")) << session.shown();
  click("max");
  ASSERT_TRUE(wait_for([&] { return session.showing_words(FATAL_PROMPT); }, 30s))
      << session.shown();
  EXPECT_EQ(session.profile_rows(), 33);
  // The report's key, then the held picture's: typed until each takes.
  ASSERT_TRUE(wait_for(
      [&] {
        session.type(session.showing("Ended with Overflow") ? "q" : " ");
        std::this_thread::sleep_for(300ms);
        return session.ended();
      },
      20s))
      << session.shown();
  EXPECT_EQ(session.status(), "0");
  session.expect_terminal_put_back();
}

// The held picture after the Overflow report: a signal from outside still ends the process as it
// says, with the terminal put back.
TEST(TerminalSession, ASignalAtTheHeldPictureEndsItWithTheTerminalPutBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SessionSetup setup;
  setup.as_a_user = true;
  setup.rows = 26;
  setup.arguments = "--pace=max";
  const Session session(setup);
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
  session.type("f9i" + std::string(100, '0'));
  // The report in whichever way the terminal draws its text over the plot.
  ASSERT_TRUE(wait_for(
      [&] { return session.showing("Overflow") || session.showing("O v e r f l o w"); }, 60s))
      << session.shown();
  ASSERT_TRUE(session.type_until("x", [&] {
    return session.showing("Ended with Overflow after batch 32 (118046 steps)");
  })) << session.shown();
  EXPECT_FALSE(session.ended());
  ::kill(session.program_pid(), SIGTERM);
  ASSERT_TRUE(wait_for([&] { return session.ended(); })) << session.shown();
  EXPECT_EQ(session.status(), "143");
  session.expect_terminal_put_back();
}

}  // namespace
}  // namespace tervanok
