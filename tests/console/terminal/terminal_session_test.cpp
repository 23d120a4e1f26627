// Whole runs in a real terminal: tmux runs the program while the test types and reads the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tervanok {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string output_of(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

const std::string INDENT(14, ' ');
const std::string LEFT_QUESTION = INDENT + "Left Side  (I)nsulated  or  (F)ixed  ?";

// One tmux server of its own, 80 x 25 with no status line, running the program in its one pane.
// A shell around it notes the terminal's modes before, the exit status, and the modes after.
class Session {
 public:
  // `first` is a shell command run just before the program, in the shell that becomes it.
  explicit Session(const std::string& first = "") {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    socket_ = "tervanok-" + std::to_string(::getpid()) + "-" + name;
    folder_ = fs::temp_directory_path() / socket_;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const auto in_folder = [&](const char* file) { return quoted((folder_ / file).string()); };
    std::ofstream(folder_ / "tmux.conf") << "set -g status off\n";
    // The program keeps the pid of the shell that execs it, so the test can signal it.
    std::ofstream(folder_ / "program.sh")
        << first << "\necho $$ > " << in_folder("pid") << "\nexec env LC_ALL=C.UTF-8 "
        << quoted(TERVANOK_BINARY) << " --ui=terminal\n";
    std::ofstream(folder_ / "run.sh")
        << "stty -a > " << in_folder("before") << "\nsh " << in_folder("program.sh")
        << "\necho $? > " << in_folder("status") << "\nstty -a > " << in_folder("after.part")
        << "\nmv " << in_folder("after.part") << " " << in_folder("after") << "\nexec sleep 600\n";
    tmux("-f " + in_folder("tmux.conf") + " new-session -d -s run -x 80 -y 25 " +
         quoted("sh " + in_folder("run.sh")));
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    tmux("kill-server");
    fs::remove_all(folder_);
  }

  std::string tmux(const std::string& arguments) const {
    return output_of("tmux -L " + quoted(socket_) + " " + arguments + " 2>&1");
  }
  std::vector<std::string> screen() const {
    std::vector<std::string> rows;
    std::istringstream lines(tmux("capture-pane -p -t run"));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    rows.resize(25);
    return rows;
  }
  std::string shown() const {
    std::string all;
    for (const std::string& row : screen()) all += row + "\n";
    return all;
  }
  void type(const std::string& text) const { tmux("send-keys -t run -l " + quoted(text)); }
  void press(const std::string& key_names) const { tmux("send-keys -t run " + key_names); }
  std::string value(const std::string& format) const {
    std::string v = tmux("display-message -p -t run " + quoted(format));
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    return v;
  }
  bool ended() const { return fs::exists(folder_ / "after"); }
  std::string status() const {
    std::string text = read_file(folder_ / "status");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  int program_pid() const { return std::stoi(read_file(folder_ / "pid")); }

  // Polls until `done`, for at most `limit`.
  static bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  bool wait_for_row(int row, const std::string& text) const {
    return wait_for([&] { return screen()[static_cast<std::size_t>(row - 1)] == text; });
  }

  // Back as it was: the main screen, the cursor, and the terminal's modes as before the program.
  void expect_terminal_put_back() const {
    EXPECT_EQ(value("#{alternate_on}"), "0");
    EXPECT_EQ(value("#{cursor_flag}"), "1");
    EXPECT_EQ(read_file(folder_ / "after"), read_file(folder_ / "before"));
  }

 private:
  std::string socket_;
  fs::path folder_;
};

bool have_tmux() { return !output_of("command -v tmux").empty(); }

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
  ASSERT_TRUE(Session::wait_for([&] {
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
  ASSERT_TRUE(Session::wait_for([&] {
    return session.shown().find("\u2580") != std::string::npos;
  })) << session.shown();

  // The whole profile, then the batches run until the "Overflow" report stands over the plot.
  session.type(std::string(100, '0'));
  ASSERT_TRUE(Session::wait_for(
      [&] { return session.shown().find("H i t   a n y   k e y") != std::string::npos; }, 60s))
      << session.shown();
  EXPECT_EQ(session.screen()[1].rfind("O v e r f l o w   i n   m o d u l e   T E R V A N O K", 0),
            0U)
      << session.shown();

  // The report takes its key only after a pause, so the key is pressed until the program ends.
  ASSERT_TRUE(Session::wait_for(
      [&] {
        session.type("x");
        std::this_thread::sleep_for(200ms);
        return session.ended();
      },
      20s));
  EXPECT_EQ(session.status(), "0");
  session.expect_terminal_put_back();
}

// Whether the process has ended, even if nobody has collected it yet.
bool process_ended(int pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pid_field;
  std::string name;
  std::string state;
  stat >> pid_field >> name >> state;
  return state == "Z" || state == "X";
}

TEST(TerminalSession, TerminalGoingAwayEndsTheRun) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  // SIGHUP ignored, as under nohup: only the failing terminal itself can end the run.
  const Session session("trap '' HUP");
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
  const int pid = session.program_pid();
  session.tmux("kill-server");
  EXPECT_TRUE(Session::wait_for([&] { return process_ended(pid); })) << "the program runs on";
}

TEST(TerminalSession, StoppedFromOutsideTheRunGoesOn) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const Session session;
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
  // With no job control around it the stop never comes; raw mode must come back all the same.
  ASSERT_EQ(::kill(session.program_pid(), SIGTSTP), 0);
  ASSERT_TRUE(Session::wait_for([&] { return session.value("#{alternate_on}") == "1"; }));
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
  session.type("f");  // no Enter: only raw mode gives the key at once
  ASSERT_TRUE(session.wait_for_row(22, INDENT + "Press key for left fixed temperature ..."))
      << session.shown();
  ASSERT_EQ(::kill(session.program_pid(), SIGTERM), 0);
  ASSERT_TRUE(Session::wait_for([&] { return session.ended(); }));
  session.expect_terminal_put_back();
}

TEST(TerminalSession, SigtermDuringTheProfileEntryPutsTheTerminalBack) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const Session session;
  ASSERT_TRUE(session.wait_for_row(22, LEFT_QUESTION)) << session.shown();
  session.type("f9i");
  ASSERT_TRUE(Session::wait_for([&] {
    return session.shown().find("\u2580") != std::string::npos;
  })) << session.shown();
  session.type(std::string(50, '0'));
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(::kill(session.program_pid(), SIGTERM), 0);
  ASSERT_TRUE(Session::wait_for([&] { return session.ended(); }));
  EXPECT_EQ(session.status(), std::to_string(128 + SIGTERM));
  session.expect_terminal_put_back();
}

}  // namespace
}  // namespace tervanok
