// The program in a real terminal: a tmux server of its own runs it while a test types and reads.
#pragma once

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

#include "support/read_file.hpp"

namespace tervanok::tmux_session {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string output_of(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

inline std::string quoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

using testing::read_file;

inline bool have_tmux() { return !output_of("command -v tmux").empty(); }

// Polls until `done`, for at most `limit`.
inline bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// The fields of /proc/PID/stat after the name, which may hold spaces itself; empty once the
// process has gone.
inline std::vector<std::string> stat_fields(int pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  std::vector<std::string> fields;
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return fields;
  std::istringstream rest(stat.substr(name_end + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

// R, S, T, Z...; empty once the process has gone.
inline std::string process_state(int pid) {
  const std::vector<std::string> fields = stat_fields(pid);
  return fields.empty() ? std::string() : fields[0];
}

// Whether the process has ended, even if nobody has collected it yet.
inline bool process_ended(int pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  const std::string state = process_state(pid);
  return state.empty() || state == "Z" || state == "X";
}

// Processor time used so far, user and system, in clock ticks.
inline long cpu_ticks(int pid) {
  const std::vector<std::string> fields = stat_fields(pid);
  return fields.size() > 12 ? std::stol(fields[11]) + std::stol(fields[12]) : 0;
}

inline const std::string INDENT(14, ' ');
inline const std::string LEFT_QUESTION = INDENT + "Left Side  (I)nsulated  or  (F)ixed  ?";
inline const std::string FATAL_PROMPT = "Hit any key to return to system";
inline const std::string TOO_SMALL = "The terminal is too small for tervanok";

// The text with every run of blanks one space, and none at either end: the words as they read.
inline std::string words_of(const std::string& text) {
  std::string words;
  for (const char c : text) {
    if (c != ' ') {
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  }
  if (!words.empty() && words.back() == ' ') words.pop_back();
  return words;
}

// Whether the text holds a braille character, as the plot is drawn in a terminal without images.
inline bool has_braille(const std::string& text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if (lead == 0xE2 && next >= 0xA0 && next <= 0xA3) return true;
  }
  return false;
}

struct SessionSetup {
  std::string name;       // unique among the sessions alive at once; the current test's by default
  std::string first;      // a shell command run just before the program, in the shell it becomes
  std::string arguments;  // after --ui=terminal
  // The program's own defaults for a person: paced, and the picture held after the end. Else a
  // session runs as fast as it goes and ends at the program's end.
  bool as_a_user = false;
  int columns = 80;  // the terminal's size
  int rows = 25;
  bool profile_log = false;  // --profile-log into the session's folder, to see the batches go by
  // The program as a job of a shell with job control, so that a stop really stops it; the test
  // calls resume() for the shell's fg.
  bool job_control = false;
  // The shell around the program survives the terminal's hangup, so that it notes how the
  // program ended; otherwise it dies of it, and its death signals the program's group, as a
  // login shell's does.
  bool shell_outlives_hangup = true;
  // Everything the program writes to the terminal kept in a file (tmux's pipe-pane), from its
  // first byte on.
  bool record_output = false;
};

// One tmux server of its own, 80 x 25 (or the size asked) with no status line, running the
// program in its one pane. A shell around it notes the terminal's modes before, the exit status,
// and the modes after.
class Session {
 public:
  explicit Session(SessionSetup setup = {}) {
    if (setup.name.empty())
      setup.name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    rows_ = static_cast<std::size_t>(setup.rows);
    socket_ = "tervanok-" + std::to_string(::getpid()) + "-" + setup.name;
    folder_ = fs::temp_directory_path() / socket_;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "tmux.conf") << "set -g status off\n";
    std::string arguments = setup.arguments;
    if (setup.profile_log) arguments += " --profile-log=" + in_folder("profile.csv");
    // The program keeps the pid of the shell that execs it, so the test can signal it.
    std::ofstream(folder_ / "program.sh")
        << (setup.record_output ? "while [ ! -e " + in_folder("go") + " ]; do sleep 0.02; done\n"
                                : std::string())
        << setup.first << "\necho $$ > " << in_folder("pid") << "\nexec env LC_ALL=C.UTF-8 "
        << quoted(TERVANOK_BINARY) << " --ui=terminal "
        << (setup.as_a_user ? "" : "--pace=max --hold=no ") << arguments << "\n";
    std::ofstream run(folder_ / "run.sh");
    if (setup.job_control) run << "set -m\n";
    // A trap, not an ignored signal: the program gets SIGHUP's usual action all the same.
    if (setup.shell_outlives_hangup) run << "trap 'hung_up=1' HUP\n";
    run << "stty -a > " << in_folder("before") << "\nsh " << in_folder("program.sh")
        << "\nstatus=$?\n";
    if (setup.job_control) {
      // Stopped rather than ended: the modes as the stop left them, then fg when the test says,
      // unless the terminal or the test has gone meanwhile. As long as the program is there: a
      // job continued from outside may no longer count as the shell's current job. In no loop of
      // bash's own: bash breaks out of every loop it is in when a job of its stops by SIGTSTP,
      // and leaving this one early would end in the exec below, whose end of job control sends
      // the stopped program SIGTERM. The wait for the fg loops in a shell of its own.
      run << "resume() {\n  kill -0 \"$(cat " << in_folder("pid")
          << ")\" 2> /dev/null || return 0\n"
          << "  stty -a > " << in_folder("suspended.part") << "\n  mv "
          << in_folder("suspended.part") << " " << in_folder("suspended") << "\n"
          << "  sh -c 'while [ ! -e \"$1\" ]; do [ -d \"$2\" ] || exit 1; sleep 0.02; done' "
          << "wait-for-fg " << in_folder("resume") << " " << quoted(folder_.string())
          << " || exit\n  [ -z \"$hung_up\" ] || exit\n  rm " << in_folder("resume") << " "
          << in_folder("suspended") << "\n  fg > /dev/null\n  status=$?\n  resume\n}\nresume\n";
    }
    // Gone with the terminal: nothing to wait for, and no hangup will come to end the sleep.
    run << "echo $status > " << in_folder("status") << "\ntrap - HUP\nstty -a > "
        << in_folder("after.part") << " || hung_up=1\nmv " << in_folder("after.part") << " "
        << in_folder("after") << "\n[ -n \"$hung_up\" ] || exec sleep 600\n";
    run.close();
    tmux("-f " + in_folder("tmux.conf") + " new-session -d -s run -x " +
         std::to_string(setup.columns) + " -y " + std::to_string(setup.rows) + " " +
         quoted((setup.job_control ? "bash " : "sh ") + in_folder("run.sh")));
    if (setup.record_output) {
      tmux("pipe-pane -t run " + quoted("cat >> " + in_folder("output")));
      std::ofstream(folder_ / "go") << "";
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() {
    kill_server();
    // A program that a failed case left running, killed if that pid is still the program's.
    const std::string pid = read_file(folder_ / "pid");
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/" + pid.substr(0, pid.find('\n')) + "/exe", error);
    if (!pid.empty() && !error && exe == fs::weakly_canonical(TERVANOK_BINARY, error)) {
      ::kill(std::stoi(pid), SIGKILL);
    }
    // The shell around the program outlives the server's hangup for a moment and may still be
    // writing its last notes here, so the folder is taken away again until nothing comes back.
    std::error_code gone;
    for (int tries = 0; tries < 100; ++tries) {
      fs::remove_all(folder_, gone);
      if (!gone) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::string tmux(const std::string& arguments) const {
    return output_of("tmux -L " + quoted(socket_) + " " + arguments + " 2>&1");
  }
  void kill_server() const { tmux("kill-server"); }
  std::vector<std::string> screen() const { return rows_of("capture-pane -p -t run"); }
  // The rows with their colours, as capture-pane gives them with its escapes.
  std::vector<std::string> screen_with_colours() const {
    return rows_of("capture-pane -p -e -t run");
  }
  std::string shown() const {
    std::string all;
    for (const std::string& row : screen()) all += row + "\n";
    return all;
  }
  bool showing(const std::string& text) const { return shown().find(text) != std::string::npos; }
  // The screen with its colours, as escape sequences: two captures are equal only when every
  // cell looks the same.
  std::string shown_in_colour() const { return tmux("capture-pane -p -e -t run"); }
  // Whether some row reads as these words, however wide the blanks between them.
  bool showing_words(const std::string& text) const {
    for (const std::string& row : screen()) {
      if (words_of(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool showing_plot() const { return has_braille(shown()); }
  void type(const std::string& text) const { tmux("send-keys -t run -l " + quoted(text)); }
  void press(const std::string& key_names) const { tmux("send-keys -t run " + key_names); }
  // Types the text again and again, a little apart, until `done`: a report takes its key only
  // after a pause, so a key typed as it comes up is let go by.
  bool type_until(const std::string& text, const std::function<bool()>& done,
                  std::chrono::milliseconds limit = 20s) const {
    return wait_for(
        [&] {
          type(text);
          std::this_thread::sleep_for(200ms);
          return done();
        },
        limit);
  }
  bool type_until_ended(const std::string& text) const {
    return type_until(text, [this] { return ended(); });
  }
  std::string value(const std::string& format) const {
    std::string v = tmux("display-message -p -t run " + quoted(format));
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    return v;
  }
  bool wait_for_row(int row, const std::string& text) const {
    return wait_for([&] { return screen()[static_cast<std::size_t>(row - 1)] == text; });
  }

  // The shell has seen the program end and noted the modes after it.
  bool ended() const { return fs::exists(folder_ / "after"); }
  std::string status() const {
    std::string text = read_file(folder_ / "status");
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  int program_pid() const { return std::stoi(read_file(folder_ / "pid")); }
  // The rows of the profile log after its header: the entered profile, then one a batch.
  int profile_rows() const {
    std::ifstream log(folder_ / "profile.csv");
    int lines = 0;
    for (std::string line; std::getline(log, line);) ++lines;
    return lines > 0 ? lines - 1 : 0;
  }

  // With job control: the shell has the terminal back from a stopped program, and fg for it.
  bool suspended() const { return fs::exists(folder_ / "suspended"); }
  std::string modes_while_suspended() const { return read_file(folder_ / "suspended"); }
  void resume() const { std::ofstream(folder_ / "resume") << ""; }
  std::string modes_before() const { return read_file(folder_ / "before"); }
  std::string modes_after() const { return read_file(folder_ / "after"); }
  // With record_output: what the program has written so far.
  std::string output() const { return read_file(folder_ / "output"); }

  // Back as it was: the main screen, the cursor, and the terminal's modes as before the program.
  void expect_terminal_put_back() const {
    EXPECT_EQ(value("#{alternate_on}"), "0");
    EXPECT_EQ(value("#{cursor_flag}"), "1");
    EXPECT_EQ(value("#{mouse_standard_flag}#{mouse_sgr_flag}"), "00");
    EXPECT_EQ(modes_after(), modes_before());
  }

 private:
  std::string in_folder(const char* file) const { return quoted((folder_ / file).string()); }
  // The screen's rows as a capture gives them, as many as the terminal has.
  std::vector<std::string> rows_of(const std::string& capture) const {
    std::vector<std::string> rows;
    std::istringstream lines(tmux(capture));
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    rows.resize(rows_);
    return rows;
  }

  std::size_t rows_ = 25;
  std::string socket_;
  fs::path folder_;
};

}  // namespace tervanok::tmux_session
