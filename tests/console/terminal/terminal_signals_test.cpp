// Signals and a lost terminal at every phase of a run in tmux: the terminal is always put back, and
// the program ends or goes on, never spinning.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/terminal/tmux_session.hpp"
#include "support/temp_folder.hpp"

namespace tervanok {
namespace {

using namespace tmux_session;

enum class Phase { Questions, ProfileEntry, Batches, FatalPrompt };
constexpr std::array<Phase, 4> PHASES = {Phase::Questions, Phase::ProfileEntry, Phase::Batches,
                                         Phase::FatalPrompt};

const char* phase_name(Phase phase) {
  switch (phase) {
    case Phase::Questions:
      return "the side questions";
    case Phase::ProfileEntry:
      return "the profile entry";
    case Phase::Batches:
      return "the batches";
    case Phase::FatalPrompt:
      return "the Overflow report's prompt";
  }
  return "";
}

const std::string PROFILE(100, '0');
const std::string HALF_PROFILE(50, '0');

// Paced, the batches last minutes; unpaced, the run reaches its Overflow report in a moment.
SessionSetup setup_for(Phase phase, const std::string& name) {
  SessionSetup setup;
  setup.name = name;
  setup.profile_log = true;
  if (phase == Phase::Batches) setup.arguments = "--pace=200";
  return setup;
}

// Drives a fresh session to the phase.
::testing::AssertionResult reach(const Session& session, Phase phase) {
  if (!session.wait_for_row(22, LEFT_QUESTION)) {
    return ::testing::AssertionFailure() << "no question:\n" << session.shown();
  }
  if (phase == Phase::Questions) return ::testing::AssertionSuccess();
  session.type("f9i");
  if (!wait_for([&] { return session.showing_plot(); })) {
    return ::testing::AssertionFailure() << "no plot:\n" << session.shown();
  }
  if (phase == Phase::ProfileEntry) {
    session.type(HALF_PROFILE);
    return ::testing::AssertionSuccess();
  }
  session.type(PROFILE);
  // The profile log's second row is the first batch's.
  if (phase == Phase::Batches && !wait_for([&] { return session.profile_rows() >= 2; })) {
    return ::testing::AssertionFailure() << "no batch:\n" << session.shown();
  }
  if (phase == Phase::FatalPrompt) {
    if (!wait_for([&] { return session.showing_words(FATAL_PROMPT); }, 60s)) {
      return ::testing::AssertionFailure() << "no report:\n" << session.shown();
    }
    // Past the report's pause of about a second, to the wait for its key.
    std::this_thread::sleep_for(1500ms);
  }
  return ::testing::AssertionSuccess();
}

// The screen once it has stopped changing: a waiting program has drawn all it will.
std::vector<std::string> settled_screen(const Session& session) {
  std::vector<std::string> last = session.screen();
  wait_for([&] {
    std::this_thread::sleep_for(100ms);
    std::vector<std::string> now = session.screen();
    const bool same = now == last;
    last = std::move(now);
    return same;
  });
  return last;
}

// One string a character; a UTF-8 sequence is one character.
std::vector<std::string> characters(const std::string& row) {
  std::vector<std::string> cells;
  for (const char c : row) {
    if (cells.empty() || (static_cast<unsigned char>(c) & 0xC0) != 0x80) cells.emplace_back();
    cells.back() += c;
  }
  return cells;
}

// How much of what `before` shows (its characters other than spaces) `after` shows in the same
// places, as a fraction.
double kept(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  int shown = 0;
  int same = 0;
  for (std::size_t row = 0; row < before.size() && row < after.size(); ++row) {
    const std::vector<std::string> was = characters(before[row]);
    const std::vector<std::string> is = characters(after[row]);
    for (std::size_t column = 0; column < was.size(); ++column) {
      if (was[column] == " ") continue;
      ++shown;
      if (column < is.size() && is[column] == was[column]) ++same;
    }
  }
  return shown == 0 ? 1.0 : static_cast<double>(same) / shown;
}

// A program left waiting sleeps: over a second it uses next to no processor time, where one that
// spins would use most of it.
void expect_idle(int pid) {
  const long before = cpu_ticks(pid);
  std::this_thread::sleep_for(1s);
  EXPECT_LE(cpu_ticks(pid) - before, ::sysconf(_SC_CLK_TCK) / 20) << "the program spins";
}

// The run goes on in raw mode (keys taken without Enter) and ends its usual way, with status 0.
::testing::AssertionResult go_on_to_the_end(const Session& session, Phase phase) {
  if (phase == Phase::Batches) {
    const int rows = session.profile_rows();
    if (!wait_for([&] { return session.profile_rows() > rows; })) {
      return ::testing::AssertionFailure() << "the batches have stopped:\n" << session.shown();
    }
    session.type("x");
  } else {
    if (phase == Phase::Questions) session.type("f9i" + PROFILE);
    if (phase == Phase::ProfileEntry) session.type(HALF_PROFILE);
    if (!wait_for([&] { return session.showing_words(FATAL_PROMPT); }, 60s)) {
      return ::testing::AssertionFailure() << "no report:\n" << session.shown();
    }
    // The report takes its key only after a pause, so the key is pressed until the program ends.
    wait_for([&] {
      session.type("x");
      std::this_thread::sleep_for(200ms);
      return session.ended();
    });
  }
  if (!wait_for([&] { return session.ended(); })) {
    return ::testing::AssertionFailure() << "the run does not end:\n" << session.shown();
  }
  return ::testing::AssertionSuccess();
}

// Each case in a session of its own, so many at once: most of a case is waiting for the program.
void in_parallel(std::size_t count, const std::function<void(std::size_t)>& run_case,
                 std::size_t at_once = 32) {
  for (std::size_t first = 0; first < count; first += at_once) {
    std::vector<std::thread> threads;
    for (std::size_t i = first; i < count && i < first + at_once; ++i) {
      threads.emplace_back(run_case, i);
    }
    for (std::thread& thread : threads) thread.join();
  }
}

// Every signal whose default would end the program without a word to the terminal.
std::vector<int> ending_signals() {
  return {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,  SIGVTALRM, SIGPROF,
          SIGXCPU, SIGPWR, SIGSYS, SIGTRAP, SIGIO,   SIGSTKFLT, SIGRTMIN, SIGRTMAX};
}

TEST(TerminalSignals, AnEndSignalEndsTheRunAtAnyPhase) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    Phase phase;
    int signo;
  };
  std::vector<Case> cases;
  for (const Phase phase : PHASES) {
    for (const int signo : ending_signals()) cases.push_back({phase, signo});
  }
  in_parallel(cases.size(), [&](std::size_t i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(::strsignal(c.signo)) + " (" + std::to_string(c.signo) + ") during " +
                 phase_name(c.phase));
    const Session session(setup_for(c.phase, "end-" + std::to_string(i)));
    ASSERT_TRUE(reach(session, c.phase));
    const int pid = session.program_pid();
    ASSERT_EQ(::kill(pid, c.signo), 0);
    ASSERT_TRUE(wait_for([&] { return session.ended(); }))
        << "the program runs on, state " << process_state(pid) << "\n"
        << session.shown();
    EXPECT_EQ(session.status(), std::to_string(128 + c.signo));
    session.expect_terminal_put_back();
  });
}

// What happens to the program that it must take and go on from.
enum class Disturbance {
  Resize,      // too small for a moment, then the size it had
  Continue,    // a SIGCONT after a SIGSTOP, which no program can see coming
  Stop,        // a SIGTSTP under job control, and fg later
  FutileStop,  // a SIGTSTP with no job control around: the kernel never stops the program
};

const char* disturbance_name(Disturbance disturbance) {
  switch (disturbance) {
    case Disturbance::Resize:
      return "a resize";
    case Disturbance::Continue:
      return "a SIGSTOP and SIGCONT";
    case Disturbance::Stop:
      return "a stop and fg";
    case Disturbance::FutileStop:
      return "a stop that never comes";
  }
  return "";
}

void disturb(const Session& session, Disturbance disturbance) {
  const int pid = session.program_pid();
  switch (disturbance) {
    case Disturbance::Resize:
      session.tmux("resize-window -t run -x 60 -y 20");
      EXPECT_TRUE(wait_for([&] { return session.screen()[0].rfind(TOO_SMALL, 0) == 0; }))
          << session.shown();
      session.tmux("resize-window -t run -x 80 -y 25");
      break;
    case Disturbance::Continue: {
      // Stopped where it could not put the terminal back, and meanwhile someone else has reset
      // it: the screen cleared, the cursor shown, the modes cooked.
      ASSERT_EQ(::kill(pid, SIGSTOP), 0);
      ASSERT_TRUE(wait_for([&] { return process_state(pid) == "T"; }));
      session.tmux("send-keys -R -t run");
      output_of("stty sane -F " + quoted(session.value("#{pane_tty}")));
      ASSERT_EQ(::kill(pid, SIGCONT), 0);
      break;
    }
    case Disturbance::Stop:
      ASSERT_EQ(::kill(pid, SIGTSTP), 0);
      ASSERT_TRUE(wait_for([&] { return session.suspended(); })) << session.shown();
      // Stopped, and meanwhile the shell has its terminal as it was before the program.
      EXPECT_EQ(process_state(pid), "T");
      EXPECT_EQ(session.value("#{alternate_on}"), "0");
      EXPECT_EQ(session.value("#{cursor_flag}"), "1");
      EXPECT_EQ(session.modes_while_suspended(), session.modes_before());
      session.resume();
      break;
    case Disturbance::FutileStop:
      ASSERT_EQ(::kill(pid, SIGTSTP), 0);
      break;
  }
}

TEST(TerminalSignals, TheRunOutlivesAResizeAContinueAndAStop) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    Phase phase;
    Disturbance disturbance;
  };
  std::vector<Case> cases;
  for (const Phase phase : PHASES) {
    for (const Disturbance disturbance :
         {Disturbance::Resize, Disturbance::Continue, Disturbance::Stop, Disturbance::FutileStop}) {
      cases.push_back({phase, disturbance});
    }
  }
  in_parallel(cases.size(), [&](std::size_t i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(disturbance_name(c.disturbance)) + " during " + phase_name(c.phase));
    SessionSetup setup = setup_for(c.phase, "outlive-" + std::to_string(i));
    setup.job_control = c.disturbance == Disturbance::Stop;
    const Session session(setup);
    ASSERT_TRUE(reach(session, c.phase));
    const int pid = session.program_pid();
    const std::vector<std::string> before =
        c.phase == Phase::Batches ? session.screen() : settled_screen(session);

    ASSERT_NO_FATAL_FAILURE(disturb(session, c.disturbance));

    // The terminal taken again and the whole screen drawn again. The batches move the traces on
    // meanwhile, but most of the plot stays where it was.
    EXPECT_TRUE(wait_for([&] {
      return session.value("#{alternate_on}") == "1" && session.value("#{cursor_flag}") == "0";
    }));
    if (c.phase == Phase::Batches) {
      EXPECT_TRUE(wait_for([&] { return kept(before, session.screen()) >= 0.75; }))
          << session.shown();
    } else {
      EXPECT_TRUE(wait_for([&] { return session.screen() == before; })) << session.shown();
      expect_idle(pid);
    }
    ASSERT_TRUE(go_on_to_the_end(session, c.phase));
    EXPECT_EQ(session.status(), "0");
    session.expect_terminal_put_back();
  });
}

// How the terminal goes away under the program.
enum class Loss {
  TerminalAlone,  // SIGHUP ignored, the shell outlives it: only the failing terminal tells
  WithTheShell,   // the shell dies of the hangup, and the kernel sends the group SIGHUP, SIGCONT
  WithTheShellNohup,  // the same with SIGHUP ignored: the SIGCONT and the failing terminal
  WhileStopped,       // the program stopped under job control, its shell dies: SIGHUP, SIGCONT
  WhileStoppedNohup,  // the same with SIGHUP ignored
};

bool under_nohup(Loss loss) {
  return loss == Loss::TerminalAlone || loss == Loss::WithTheShellNohup ||
         loss == Loss::WhileStoppedNohup;
}
bool while_stopped(Loss loss) {
  return loss == Loss::WhileStopped || loss == Loss::WhileStoppedNohup;
}

const char* loss_name(Loss loss) {
  switch (loss) {
    case Loss::TerminalAlone:
      return "the terminal closed";
    case Loss::WithTheShell:
      return "the terminal closed with its shell";
    case Loss::WithTheShellNohup:
      return "the terminal closed with its shell, under nohup";
    case Loss::WhileStopped:
      return "the terminal closed with its shell while the program is stopped";
    case Loss::WhileStoppedNohup:
      return "the terminal closed with its shell while the program is stopped, under nohup";
  }
  return "";
}

TEST(TerminalSignals, ALostTerminalEndsTheRunAtAnyPhase) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    Phase phase;
    Loss loss;
  };
  std::vector<Case> cases;
  for (const Phase phase : PHASES) {
    for (const Loss loss : {Loss::TerminalAlone, Loss::WithTheShell, Loss::WithTheShellNohup,
                            Loss::WhileStopped, Loss::WhileStoppedNohup}) {
      cases.push_back({phase, loss});
    }
  }
  in_parallel(cases.size(), [&](std::size_t i) {
    const Case& c = cases[i];
    SCOPED_TRACE(std::string(loss_name(c.loss)) + " during " + phase_name(c.phase));
    SessionSetup setup = setup_for(c.phase, "lost-" + std::to_string(i));
    if (under_nohup(c.loss)) setup.first = "trap '' HUP";
    setup.shell_outlives_hangup = c.loss == Loss::TerminalAlone;
    setup.job_control = while_stopped(c.loss);
    if (!setup.shell_outlives_hangup) {
      // A sanitized build's leak check stops the exiting process with ptrace, and the SIGCONT of
      // the dying shell can cancel that stop and leave the check waiting for ever.
      setup.first += "\nexport ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";
    }
    const Session session(setup);
    ASSERT_TRUE(reach(session, c.phase));
    const int pid = session.program_pid();
    if (while_stopped(c.loss)) {
      ASSERT_EQ(::kill(pid, SIGTSTP), 0);
      ASSERT_TRUE(wait_for([&] { return session.suspended(); })) << session.shown();
    }
    session.kill_server();
    ASSERT_TRUE(wait_for([&] { return process_ended(pid); }))
        << "the program runs on, state " << process_state(pid);
    if (c.loss == Loss::TerminalAlone) {
      ASSERT_TRUE(wait_for([&] { return session.ended(); }));
      EXPECT_EQ(session.status(), "1");
    }
  });
}

TEST(TerminalSignals, ALostTerminalIsSaidWhereStandardErrorStillTakesIt) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const testing::TempFolder folder("lost-said");
  const fs::path said = folder / "said.txt";
  SessionSetup setup = setup_for(Phase::Questions, "");
  setup.first = "trap '' HUP";
  setup.arguments = "2>" + quoted(said.string());
  const Session session(setup);
  ASSERT_TRUE(reach(session, Phase::Questions));
  const int pid = session.program_pid();
  session.kill_server();
  ASSERT_TRUE(wait_for([&] { return process_ended(pid); }))
      << "the program runs on, state " << process_state(pid);
  ASSERT_TRUE(wait_for([&] { return session.ended(); }));
  EXPECT_EQ(session.status(), "1");
  EXPECT_EQ(read_file(said), "tervanok: the display went away; the run ends here\n");
}

// Continues a stopped process whatever becomes of the test.
class Frozen {
 public:
  explicit Frozen(int pid) : pid_(pid) { ::kill(pid_, SIGSTOP); }
  Frozen(const Frozen&) = delete;
  Frozen& operator=(const Frozen&) = delete;
  ~Frozen() { ::kill(pid_, SIGCONT); }

 private:
  int pid_;
};

TEST(TerminalSignals, AnEndSignalEndsTheRunWhileTheTerminalTakesNothing) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const Session session(setup_for(Phase::Batches, ""));
  ASSERT_TRUE(reach(session, Phase::Batches));
  const int pid = session.program_pid();
  const int server = std::stoi(session.value("#{pid}"));
  {
    // tmux stops reading; whole redraws fill what the terminal holds, and the program's writes
    // wait. Nothing here may ask the stopped server anything.
    const Frozen frozen(server);
    for (int i = 0; i < 20; ++i) {
      ASSERT_EQ(::kill(pid, SIGWINCH), 0);
      std::this_thread::sleep_for(20ms);
    }
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(wait_for([&] { return process_ended(pid); }))
        << "the program runs on, state " << process_state(pid);
  }
  ASSERT_TRUE(wait_for([&] { return session.ended(); }));
  EXPECT_EQ(session.status(), std::to_string(128 + SIGTERM));
  // What could not be written is given up, but the modes are the shell's again.
  EXPECT_EQ(session.modes_after(), session.modes_before());
}

// For one of the program's terminal modes, its sets ('s') and resets ('r') in what it wrote.
std::string history(const std::string& bytes, std::string_view set, std::string_view reset) {
  std::string marks;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes.compare(at, set.size(), set) == 0) marks += 's';
    if (bytes.compare(at, reset.size(), reset) == 0) marks += 'r';
  }
  return marks;
}

TEST(TerminalSignals, AStopAndFgLeaveAndEnterTheModesOnceEach) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  SessionSetup setup = setup_for(Phase::Questions, "");
  setup.job_control = true;
  setup.record_output = true;
  const Session session(setup);
  ASSERT_TRUE(reach(session, Phase::Questions));
  const int pid = session.program_pid();
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(wait_for([&] { return session.suspended(); })) << session.shown();
  session.resume();
  ASSERT_TRUE(wait_for([&] { return session.value("#{alternate_on}") == "1"; }));
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(wait_for([&] { return session.ended(); })) << session.shown();
  EXPECT_EQ(session.status(), std::to_string(128 + SIGTERM));
  session.expect_terminal_put_back();
  // A start, a stop, a fg and an end: the alternate screen entered and left in turn, twice, and
  // the terminal's own meta setting kept aside and given back once each time, never overwritten
  // by ours. (The cursor and autowrap are the drawing's to switch as well.)
  const std::string output = session.output();
  EXPECT_EQ(history(output, "\x1b[?1049h", "\x1b[?1049l"), "srsr");
  EXPECT_EQ(history(output, "\x1b[?1036s", "\x1b[?1036r"), "srsr");
}

TEST(TerminalSignals, ASecondEndSignalWaitsForThePutBackOfAStalledTerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  // How long after the first SIGTERM the second comes, and how long tmux stays stopped: the put-
  // back may be waiting on the terminal, or done, or not yet begun.
  struct Case {
    std::chrono::milliseconds second;
    std::chrono::milliseconds frozen;
  };
  std::vector<Case> cases;
  for (const auto second : {0ms, 5ms, 50ms, 200ms, 600ms, 1200ms}) {
    for (const auto frozen : {300ms, 2500ms}) cases.push_back({second, frozen});
  }
  in_parallel(cases.size(), [&](std::size_t i) {
    const Case& c = cases[i];
    SCOPED_TRACE("the second SIGTERM after " + std::to_string(c.second.count()) +
                 " ms, tmux stopped for " + std::to_string(c.frozen.count()) + " ms");
    const Session session(setup_for(Phase::Batches, "twice-" + std::to_string(i)));
    ASSERT_TRUE(reach(session, Phase::Batches));
    const int pid = session.program_pid();
    const int server = std::stoi(session.value("#{pid}"));
    {
      // tmux stops reading; whole redraws fill what the terminal holds, and the program's writes
      // wait. Nothing here may ask the stopped server anything.
      const Frozen frozen(server);
      const auto thawed = std::chrono::steady_clock::now() + c.frozen;
      for (int redraw = 0; redraw < 10; ++redraw) {
        ASSERT_EQ(::kill(pid, SIGWINCH), 0);
        std::this_thread::sleep_for(10ms);
      }
      ASSERT_EQ(::kill(pid, SIGTERM), 0);
      std::this_thread::sleep_for(c.second);
      ::kill(pid, SIGTERM);  // the program may have ended already
      std::this_thread::sleep_until(thawed);
    }
    ASSERT_TRUE(wait_for([&] { return session.ended(); }))
        << "the program runs on, state " << process_state(pid);
    EXPECT_EQ(session.status(), std::to_string(128 + SIGTERM));
    // Never raw: whatever could not be written was given up, but the settings are the shell's.
    EXPECT_EQ(session.modes_after(), session.modes_before());
  });
}

// Four sessions under a job-control shell at once, in the side questions and in the batches
// twice each, each brought to its phase before `body` gets it with the program's pid.
template <class Body>
void in_job_control_sessions(const std::string& name, Body body) {
  const std::vector<Phase> cases = {Phase::Questions, Phase::Batches, Phase::Questions,
                                    Phase::Batches};
  in_parallel(cases.size(), [&](std::size_t i) {
    SCOPED_TRACE(std::string("during ") + phase_name(cases[i]));
    SessionSetup setup = setup_for(cases[i], name + "-" + std::to_string(i));
    setup.job_control = true;
    const Session session(setup);
    ASSERT_TRUE(reach(session, cases[i]));
    body(session, session.program_pid(), cases[i], static_cast<unsigned>(i));
  });
}

// The shell's terminal as it was before the program: its settings, the main screen, the cursor.
void expect_the_shells_terminal(const Session& session) {
  EXPECT_EQ(session.value("#{alternate_on}"), "0");
  EXPECT_EQ(session.value("#{cursor_flag}"), "1");
  EXPECT_EQ(output_of("stty -a -F " + quoted(session.value("#{pane_tty}"))),
            session.modes_before());
}

// The fg gives the program the terminal again; a SIGTERM then ends it with the terminal put back.
void expect_the_fg_takes_it_and_an_end_puts_it_back(const Session& session, int pid) {
  session.resume();
  EXPECT_TRUE(wait_for([&] {
    return session.value("#{alternate_on}") == "1" && session.value("#{cursor_flag}") == "0";
  })) << session.shown();
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(wait_for([&] { return session.ended(); })) << session.shown();
  EXPECT_EQ(session.status(), std::to_string(128 + SIGTERM));
  session.expect_terminal_put_back();
}

TEST(TerminalSignals, ContinuedInTheBackgroundTheProgramLeavesTheShellItsTerminal) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  in_job_control_sessions("background", [](const Session& session, int pid, Phase phase, unsigned) {
    ASSERT_EQ(::kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(wait_for([&] { return session.suspended(); })) << session.shown();
    // Continued from outside while the shell has the terminal: the program runs on in the
    // background, neither drawing over the shell's screen nor taking the terminal's settings, nor
    // mistaking the keys it may not read for a terminal gone.
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(process_ended(pid)) << session.shown();
    expect_the_shells_terminal(session);
    if (phase == Phase::Questions) expect_idle(pid);
    expect_the_fg_takes_it_and_an_end_puts_it_back(session, pid);
  });
}

// Stops and continues from outside as fast as they come, at any phase, then a last stop: the
// shell has its terminal back as it was, the program taking nothing of it while continued in the
// background meanwhile, and the fg gives the program the terminal again.
TEST(TerminalSignals, AStormOfStopsAndContinuesLeavesTheShellItsTerminalUntilTheFg) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  in_job_control_sessions("storm", [](const Session& session, int pid, Phase, unsigned seed) {
    std::mt19937 random(seed);
    for (int signal = 0; signal < 100; ++signal) {
      ::kill(pid, random() % 2 == 0 ? SIGTSTP : SIGCONT);
      if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
    }
    ASSERT_EQ(::kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(wait_for([&] { return process_state(pid) == "T" && session.suspended(); }))
        << "state " << process_state(pid) << "\n"
        << session.shown();
    expect_the_shells_terminal(session);
    expect_the_fg_takes_it_and_an_end_puts_it_back(session, pid);
  });
}

}  // namespace
}  // namespace tervanok
