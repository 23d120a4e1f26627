// The terminal's modes that a run changes, each set beside its reset, and the one switch that
// takes them for the run and puts them back.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tervanok {

// One mode: the bytes that set it for the run, and those that put back what was there before.
struct ModePair {
  std::string_view set;
  std::string_view reset;  // empty where the run's setting is what was there
};

// What the terminal said it had before the run, where it answered the question.
struct FoundModes {
  std::optional<bool> autowrap;
  std::optional<bool> cursor_visible;
};

// Writes all of it, waiting (asleep, and boundedly) for a terminal that is slow to take it, and
// giving up on one that takes nothing for a second or is gone: the end must never hang.
// Async-signal-safe.
void write_bounded(int fd, std::string_view bytes);

inline constexpr std::size_t MODE_COUNT = 5;

// The modes of a run in the order they are set: the alternate screen, the cursor hidden, no wrap
// at the right edge, Alt+key sent as Esc and the key, and mouse clicks reported. The put-back
// resets them in the opposite order. Where the terminal did not say, autowrap and the cursor count
// as on, as every terminal starts.
std::array<ModePair, MODE_COUNT> mode_pairs(const FoundModes& found);

// Takes the terminal for the run (raw settings and, once known, the modes) and puts it back. Each
// direction does its work only when the terminal is the other way, so that a stop, a continue and
// the end may come in any order and any number of times: nothing is set twice, and nothing the
// user had is overwritten by the program's own. The signals in `blocked` are held off while
// either runs, so that neither is cut short by a handler that switches too.
//
// Async-signal-safe after construction: write(), poll(), tcsetattr() and sigprocmask() only, on
// what the constructor and know() made.
class TerminalModes {
 public:
  // `out` takes the escapes and `tty` the settings: the same terminal, except in a test.
  TerminalModes(int out, int tty, const termios& saved, const termios& raw, bool addressable,
                const sigset_t& blocked);

  // The modes are known once the terminal has answered: from then on they are taken and put back
  // with the settings, and where the terminal is taken they are set at once. Until then only the
  // raw settings switch, so that the answers can be read.
  void know(const FoundModes& found);
  // Takes nothing while another process group has the terminal's foreground.
  void take();
  void put_back();
  // Where another process group has the terminal's foreground, puts it back if taken and says
  // so: taken again at a continue that came before the shell had seen the stop, the terminal
  // was then taken back by the shell, and the program runs on in the background.
  bool put_back_if_background();
  bool taken() const { return taken_ != 0; }

  // One read() from or write() to the terminal (a descriptor that never blocks), only while it is
  // taken and with the switching signals held off, so that no stop comes between the look and
  // the call: a frame that a stop cut short is never finished over the shell's screen, nor the
  // shell's keys read, after a continue in the background. What the call returned, or nothing
  // where the terminal is not taken.
  std::optional<ssize_t> read_if_taken(int fd, char* data, std::size_t size) const;
  std::optional<ssize_t> write_if_taken(int fd, std::string_view bytes) const;

  // The bytes each direction writes, for the tests.
  std::string_view entering() const { return {enter_.data(), enter_size_}; }
  std::string_view leaving() const { return {leave_.data(), leave_size_}; }

 private:
  int out_;
  int tty_;
  termios saved_;
  termios raw_;
  bool addressable_;
  sigset_t blocked_;
  std::array<char, 128> enter_{};
  std::size_t enter_size_ = 0;
  std::array<char, 128> leave_{};
  std::size_t leave_size_ = 0;
  volatile std::sig_atomic_t taken_ = 0;
};

}  // namespace tervanok
