// The terminal's modes over a start, stops, continues and an end: each mode set once and reset
// once in turn, whatever order the signals come in. Written to a file, without a terminal.
#include "console/terminal/terminal_modes.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "console/terminal/terminal_signals.hpp"
#include "support/read_file.hpp"
#include "support/temp_folder.hpp"

namespace tervanok {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// For one mode, its sets ('s') and resets ('r') in the order the bytes have them.
std::string history(std::string_view bytes, const ModePair& pair) {
  std::string marks;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes.substr(at, pair.set.size()) == pair.set) marks += 's';
    if (!pair.reset.empty() && bytes.substr(at, pair.reset.size()) == pair.reset) marks += 'r';
  }
  return marks;
}

// "sr" so many times: taken and put back in turn, never twice the same way.
std::string in_turn(int cycles) {
  std::string marks;
  for (int i = 0; i < cycles; ++i) marks += "sr";
  return marks;
}

class ModesFile {
 public:
  ModesFile() : path_(testing::test_temp_path("modes")) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  }
  ModesFile(const ModesFile&) = delete;
  ModesFile& operator=(const ModesFile&) = delete;
  ~ModesFile() {
    ::close(fd_);
    fs::remove(path_);
  }
  int fd() const { return fd_; }
  std::string bytes() const { return testing::read_file(path_); }

 private:
  fs::path path_;
  int fd_ = -1;
};

// A terminal that stalls when told to: the modes go into a pipe that the test fills to the brim
// and reads only when it likes.
class ModesPipe {
 public:
  ModesPipe() {
    if (::pipe2(fds_.data(), O_NONBLOCK | O_CLOEXEC) != 0) fds_ = {-1, -1};
  }
  ModesPipe(const ModesPipe&) = delete;
  ModesPipe& operator=(const ModesPipe&) = delete;
  ~ModesPipe() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  int fd() const { return fds_[1]; }
  void fill() {
    const std::string filler(4096, '.');
    while (::write(fds_[1], filler.data(), filler.size()) > 0) {
    }
  }
  // What has come so far, reading all there is: a stalled write goes on.
  const std::string& bytes() {
    std::array<char, 4096> chunk{};
    ssize_t n = 0;
    while ((n = ::read(fds_[0], chunk.data(), chunk.size())) > 0) {
      bytes_.append(chunk.data(), static_cast<std::size_t>(n));
    }
    return bytes_;
  }

 private:
  std::array<int, 2> fds_{};
  std::string bytes_;
};

TEST(TerminalModes, PutBackWhatTheTerminalSaidItHad) {
  struct Case {
    const char* what;
    FoundModes found;
    std::string_view leaving;
  };
  const Case cases[] = {
      {"nothing said: autowrap and the cursor were on",
       {},
       "\x18\x1b[0m\x1b[?1006l\x1b[?1000l\x1b[?1036r\x1b[?7h\x1b[?25h\x1b[?1049l"},
      {"both said on",
       {true, true},
       "\x18\x1b[0m\x1b[?1006l\x1b[?1000l\x1b[?1036r\x1b[?7h\x1b[?25h\x1b[?1049l"},
      {"no autowrap, no cursor",
       {false, false},
       "\x18\x1b[0m\x1b[?1006l\x1b[?1000l\x1b[?1036r\x1b[?1049l"},
      {"the cursor hidden",
       {true, false},
       "\x18\x1b[0m\x1b[?1006l\x1b[?1000l\x1b[?1036r\x1b[?7h\x1b[?1049l"},
  };
  const termios settings{};
  for (const Case& c : cases) {
    TerminalModes modes(-1, -1, settings, settings, true, switching_signals());
    modes.know(c.found);
    EXPECT_EQ(modes.entering(),
              "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1036s\x1b[?1036h\x1b[?1000h\x1b[?1006h")
        << c.what;
    EXPECT_EQ(modes.leaving(), c.leaving) << c.what;
  }
  // A terminal without escapes only has its settings switched.
  TerminalModes dumb(-1, -1, settings, settings, false, switching_signals());
  dumb.know({});
  EXPECT_EQ(dumb.entering(), "");
  EXPECT_EQ(dumb.leaving(), "");
}

TEST(TerminalModes, EachDirectionWorksOnlyWhenTheTerminalIsTheOtherWay) {
  const ModesFile file;
  const termios settings{};
  TerminalModes modes(file.fd(), -1, settings, settings, true, switching_signals());
  modes.take();  // before the modes are known: the settings alone
  EXPECT_EQ(file.bytes(), "");
  modes.know({});  // known while taken: set at once
  modes.take();
  modes.put_back();
  modes.put_back();
  modes.take();
  modes.take();
  modes.put_back();
  const std::string bytes = file.bytes();
  EXPECT_EQ(bytes, std::string(modes.entering()) + std::string(modes.leaving()) +
                       std::string(modes.entering()) + std::string(modes.leaving()));
  for (const ModePair& pair : mode_pairs({})) EXPECT_EQ(history(bytes, pair), in_turn(2));
}

// Whether the bytes leave every mode taken or every mode put back, each set and reset in turn
// from the start; else which mode went out of turn, and how.
std::string left_by(std::string_view bytes) {
  std::optional<bool> taken;
  for (const ModePair& pair : mode_pairs({})) {
    const std::string marks = history(bytes, pair);
    const bool set_last = marks.size() % 2 == 1;
    const bool turns = marks == in_turn(static_cast<int>(marks.size() / 2)) + (set_last ? "s" : "");
    if (!turns || taken.value_or(set_last) != set_last) {
      return "out of turn: " + std::string(pair.set.substr(1)) + " went " + marks;
    }
    taken = set_last;
  }
  return taken.value_or(false) ? "taken" : "put back";
}

// A child that takes the modes into `fd` under the signal shell, and puts them back when a
// signal asks it to end. In a process group of its own, so that a stop really stops it. Handed
// back only once its handlers are in place: a signal before them meets the defaults, and a stop
// would stop it with nothing put back, an end kill it, and, where the test runs in an orphaned
// process group (a runner in a session of its own), a stop be dropped by the kernel unseen.
// Never left behind, since it would keep the test's output open, and its runner waiting, for
// ever: a test that goes wrong kills it.
class Child {
 public:
  explicit Child(int fd) {
    std::array<int, 2> ready{};
    if (::pipe(ready.data()) != 0) return;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) run(fd, ready[1], parent);
    ::close(ready[1]);
    char byte = 0;
    ssize_t got = -1;
    while (pid_ > 0 && (got = ::read(ready[0], &byte, 1)) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    if (pid_ > 0 && got != 1) kill_and_reap();
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() { kill_and_reap(); }

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  void send(int signo) const { ::kill(pid_, signo); }

  // Asks it to end, from whatever state it is in, and waits for it.
  ::testing::AssertionResult ended_well() {
    send(SIGCONT);
    send(SIGTERM);
    int status = 0;
    while (::waitpid(pid_, &status, 0) == pid_ && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    pid_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the child ended with wait status " << status;
  }

 private:
  [[noreturn]] static void run(int fd, int ready, pid_t parent) {
    // Nor outlives a test that is killed.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(1);
    ::setpgid(0, 0);
    const termios settings{};
    TerminalModes modes(fd, -1, settings, settings, true, switching_signals());
    modes.know({});
    {
      SignalShell shell(modes, -1);
      modes.take();
      const char byte = 0;
      if (::write(ready, &byte, 1) != 1) ::_exit(1);
      ::close(ready);
      while (shell.end_signal() == 0) ::usleep(1000);
      modes.put_back();
    }
    ::_exit(0);
  }

  void kill_and_reap() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
};

// Waits until the child has settled after the last signal sent to it (every handler has run its
// course) and says how: "stopped, " or "running, " and how it left the modes in `out`.
template <typename Out>
std::string settled(const Child& child, Out& out) {
  const auto stopped = [&child] {
    int status = 0;
    return ::waitpid(child.pid(), &status, WUNTRACED | WNOHANG) == child.pid() &&
           WIFSTOPPED(status);
  };
  std::string left;
  for (int i = 0; i < 2000; ++i) {
    // Nothing more is sent: a stop now is for good, and all it put back is written.
    if (stopped()) return "stopped, " + left_by(out.bytes());
    left = left_by(out.bytes());
    if (left == "taken") {
      // Running with the modes taken, unless a handler has yet to run.
      std::this_thread::sleep_for(20ms);
      if (stopped()) return "stopped, " + left_by(out.bytes());
      if (left_by(out.bytes()) == "taken") return "running, taken";
    }
    std::this_thread::sleep_for(5ms);
  }
  return "not settled, " + left;
}

TEST(TerminalModes, AStopPutsBackOnceAndItsContinueTakesOnce) {
  const ModesFile file;
  Child child(file.fd());
  ASSERT_TRUE(child.started());
  // A start, a stop, a fg, a stop from outside that no handler sees and its continue, an end.
  child.send(SIGTSTP);
  ASSERT_EQ(settled(child, file), "stopped, put back");
  child.send(SIGCONT);
  ASSERT_EQ(settled(child, file), "running, taken");
  child.send(SIGSTOP);
  ASSERT_EQ(settled(child, file), "stopped, taken");
  ASSERT_TRUE(child.ended_well());
  // Back from the SIGSTOP the terminal may have been changed: put back and taken again, in turn.
  for (const ModePair& pair : mode_pairs({})) {
    EXPECT_EQ(history(file.bytes(), pair), in_turn(3)) << pair.set.substr(1);
  }
}

// A continue that comes while a stop is still putting the terminal back, stalled, is the last
// word: the program runs on with the terminal taken again, and is not stopped after it.
TEST(TerminalModes, AContinueWhileTheStopPutsBackIsTheLastWord) {
  ModesPipe out;
  Child child(out.fd());
  ASSERT_TRUE(child.started());
  out.fill();
  child.send(SIGTSTP);
  std::this_thread::sleep_for(200ms);  // well within the put-back's wait for the stalled terminal
  child.send(SIGCONT);
  ASSERT_EQ(settled(child, out), "running, taken");
  ASSERT_TRUE(child.ended_well());
  EXPECT_EQ(left_by(out.bytes()), "put back");
}

// Stops and continues from outside in any order, as fast as they come, ending with a stop, or
// with a stop and at once a continue. However they fell among the handlers, the modes are put
// back while the child is stopped and taken while it runs, each set and reset in turn from the
// start; a stop last stops it, and the continue of a settled stop has it running again.
TEST(TerminalModes, AStormOfStopsAndContinuesLeavesThemInTurn) {
  std::mt19937 random(12);
  for (int round = 0; round < 20; ++round) {
    const bool stop_last = round % 2 == 0;
    SCOPED_TRACE("round " + std::to_string(round) + (stop_last ? ", a stop" : ", a continue") +
                 " last");
    const ModesFile file;
    Child child(file.fd());
    ASSERT_TRUE(child.started());
    for (int i = 0; i < 100; ++i) {
      child.send(random() % 2 == 0 ? SIGTSTP : SIGCONT);
      if (random() % 4 == 0) std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
    }
    child.send(SIGTSTP);
    if (!stop_last) child.send(SIGCONT);
    const std::string state = settled(child, file);
    if (stop_last) {
      ASSERT_EQ(state, "stopped, put back");
    } else {
      // Running, except where the continue came between the stop handler's last look for one
      // and its raising of the stop again, which drops it: a window that a handler can only
      // narrow, never close.
      ASSERT_TRUE(state == "running, taken" || state == "stopped, put back") << state;
    }
    if (state != "running, taken") {
      child.send(SIGCONT);
      ASSERT_EQ(settled(child, file), "running, taken");
    }
    ASSERT_TRUE(child.ended_well());
    EXPECT_EQ(left_by(file.bytes()), "put back") << "at the end";
  }
}

// Deeper and deeper until the stack runs out, long before `limit`; the volatile keeps each frame.
int overflow(int depth, int limit) {
  if (depth == limit) return 0;
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  return overflow(depth + 1, limit) + frame[0];
}

TEST(TerminalModes, AStackThatRunsOutStillPutsTheTerminalBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer takes the stack's overflow itself";
#endif
  const ModesFile file;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const termios settings{};
    TerminalModes modes(file.fd(), -1, settings, settings, true, switching_signals());
    modes.know({});
    const SignalShell shell(modes, -1);
    modes.take();
    ::_exit(overflow(0, std::numeric_limits<int>::max()));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The crash handler ran on a stack of its own, put the terminal back, and died the crash's death.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "wait status " << status;
  const termios settings{};
  TerminalModes expected(-1, -1, settings, settings, true, switching_signals());
  expected.know({});
  EXPECT_EQ(file.bytes(), std::string(expected.entering()) + std::string(expected.leaving()));
}

}  // namespace
}  // namespace tervanok
