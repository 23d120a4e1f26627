// The terminal's modes that a run changes, each set beside its reset, and the one switch that
// takes them for the run and puts them back.
#include "console/terminal/terminal_modes.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace tervanok {

namespace {

// Before any reset: CAN cuts short a sequence that an interrupted write left open, and the
// drawing's colours go.
constexpr std::string_view LEAVE_FIRST = "\x18\x1b[0m";
// A terminal that takes nothing for so long is given up on: a put-back must never hang.
constexpr int WRITE_WAIT_MS = 1000;

void append(std::array<char, 128>& to, std::size_t& size, std::string_view bytes) {
  for (const char c : bytes) {
    if (size < to.size()) to[size++] = c;
  }
}

// Holds off the given signals for as long as it lives.
class Held {
 public:
  explicit Held(const sigset_t& signals) { ::sigprocmask(SIG_BLOCK, &signals, &before_); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_{};
};

}  // namespace

void write_bounded(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, WRITE_WAIT_MS) <= 0 || (ready.revents & POLLOUT) == 0) return;
    } else {
      return;  // gone: nothing more can be said to it
    }
  }
}

std::array<ModePair, MODE_COUNT> mode_pairs(const FoundModes& found) {
  return {{
      {"\x1b[?1049h", "\x1b[?1049l"},
      {"\x1b[?25l", found.cursor_visible.value_or(true) ? "\x1b[?25h" : ""},
      {"\x1b[?7l", found.autowrap.value_or(true) ? "\x1b[?7h" : ""},
      // The terminal keeps its own setting aside and gives it back.
      {"\x1b[?1036s\x1b[?1036h", "\x1b[?1036r"},
      // Clicks reported, as SGR's numbers, for the pace's controls; off again at every end, so
      // that the shell's terminal never gets a click as bytes.
      {"\x1b[?1000h\x1b[?1006h", "\x1b[?1006l\x1b[?1000l"},
  }};
}

TerminalModes::TerminalModes(int out, int tty, const termios& saved, const termios& raw,
                             bool addressable, const sigset_t& blocked)
    : out_(out),
      tty_(tty),
      saved_(saved),
      raw_(raw),
      addressable_(addressable),
      blocked_(blocked) {}

void TerminalModes::know(const FoundModes& found) {
  const Held held(blocked_);
  if (!addressable_) return;  // a terminal without escapes has only its settings
  std::array<char, 128> enter{};
  std::size_t enter_size = 0;
  std::array<char, 128> leave{};
  std::size_t leave_size = 0;
  append(leave, leave_size, LEAVE_FIRST);
  const std::array<ModePair, MODE_COUNT> pairs = mode_pairs(found);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    append(enter, enter_size, pairs[i].set);
    append(leave, leave_size, pairs[pairs.size() - 1 - i].reset);
  }
  if (taken_) write_bounded(out_, {enter.data(), enter_size});
  enter_ = enter;
  enter_size_ = enter_size;
  leave_ = leave;
  leave_size_ = leave_size;
}

void TerminalModes::take() {
  const Held held(blocked_);
  if (taken_) return;
  // Never from the background: the shell has the terminal, and a program that ignores SIGTTOU
  // (as a job control shell may leave it) would change it under the shell. Taken at the fg.
  const pid_t foreground = ::tcgetpgrp(tty_);
  if (foreground >= 0 && foreground != ::getpgrp()) return;
  // The settings first: a program in the background is stopped right here (SIGTTOU) before it
  // has written a byte, and the screen stays the shell's.
  ::tcsetattr(tty_, TCSANOW, &raw_);
  write_bounded(out_, entering());
  taken_ = 1;
}

bool TerminalModes::put_back_if_background() {
  // Unknown, or no foreground at all (0), is no shell's: the terminal stays as it is.
  const pid_t foreground = ::tcgetpgrp(tty_);
  if (foreground <= 0 || foreground == ::getpgrp()) return false;
  put_back();
  return true;
}

std::optional<ssize_t> TerminalModes::read_if_taken(int fd, char* data, std::size_t size) const {
  ssize_t result = 0;
  int error = 0;
  {
    const Held held(blocked_);
    if (!taken_) return std::nullopt;
    result = ::read(fd, data, size);
    error = errno;
  }
  errno = error;
  return result;
}

std::optional<ssize_t> TerminalModes::write_if_taken(int fd, std::string_view bytes) const {
  ssize_t result = 0;
  int error = 0;
  {
    const Held held(blocked_);
    if (!taken_) return std::nullopt;
    result = ::write(fd, bytes.data(), bytes.size());
    error = errno;
  }
  errno = error;
  return result;
}

void TerminalModes::put_back() {
  const Held held(blocked_);
  if (!taken_) return;
  write_bounded(out_, leaving());
  ::tcsetattr(tty_, TCSANOW, &saved_);
  // Only now: a stop or an end that comes meanwhile waits for this to finish.
  taken_ = 0;
}

}  // namespace tervanok
