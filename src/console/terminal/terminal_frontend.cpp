// The terminal front end: the console shown in the terminal that the program was started from.
#include "console/terminal/terminal_frontend.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "console/held_picture.hpp"
#include "console/pace_controls.hpp"
#include "console/terminal/key_decoder.hpp"
#include "console/terminal/kitty_image.hpp"
#include "console/terminal/sixel_image.hpp"
#include "console/terminal/terminal_modes.hpp"
#include "console/terminal/terminal_render.hpp"
#include "console/terminal/terminal_signals.hpp"

namespace tervanok {

namespace {

using Millis = KeyDecoder::Millis;

// The primary device attributes (does it draw sixel?), then a status report, which every terminal
// answers, so that one that keeps quiet about the first costs no waiting. Ahead of them, where no
// multiplexer stands between, the kitty graphics query, which only a terminal that has the
// protocol answers.
constexpr std::string_view QUERIES = "\x1b[c\x1b[5n";
// Whether autowrap and the cursor are on (DECRQM), so that the end puts back what was there;
// asked first, and answered before the status report by any terminal that knows the question.
constexpr std::string_view MODE_QUERIES = "\x1b[?7$p\x1b[?25$p";
constexpr auto REPLY_WAIT = std::chrono::seconds(1);
// How often a program in the background looks whether the terminal is its own again.
constexpr int BACKGROUND_LOOK_MS = 200;

void move_cursor(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

class TerminalFrontend final : public Frontend {
 public:
  TerminalFrontend(int tty, int wake_read, int wake_write, const termios& saved,
                   TerminalTraits traits, const AttributeRanking& ranking,
                   EndSignalNotes* end_signals)
      : tty_(tty),
        wake_read_(wake_read),
        wake_write_(wake_write),
        traits_(traits),
        ranking_(ranking),
        started_(Clock::now()),
        modes_(tty, tty, saved, raw_mode(saved), traits.addressable, switching_signals()),
        shell_(std::make_unique<SignalShell>(modes_, wake_write, end_signals)) {
    // Raw at once, so that the answers to the questions can be read; the modes once the
    // terminal has said what it had.
    modes_.take();
    size_ = query_size();
  }

  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;
  ~TerminalFrontend() override { restore(); }

  // Asks whether the terminal draws sixel images; keys typed meanwhile are kept for later. What
  // ended the asking early, if anything did.
  InputReport ask_terminal() {
    if (!shows_graphics(traits_)) {
      modes_.know({});
      return {};
    }
    write_out(std::string(MODE_QUERIES) + (traits_.multiplexed
                                               ? std::string(QUERIES)
                                               : std::string(KITTY_QUERY) + std::string(QUERIES)));
    const Clock::time_point give_up = Clock::now() + REPLY_WAIT;
    for (;;) {
      const Clock::time_point now = Clock::now();
      read_input(early_keys_, now);
      if (ending().ends_run() || decoder_.replies().status || now >= give_up) break;
      wait_until(give_up, now);
    }
    traits_.sixel = decoder_.replies().sixel;
    traits_.kitty = decoder_.replies().kitty;
    modes_.know({decoder_.replies().autowrap, decoder_.replies().cursor_visible});
    return ending();
  }

  bool can_show_graphics() const override { return shows_graphics(traits_); }

  void show(const Screen& screen) override {
    serve_signals();
    if (screen_ && screen.revision() == screen_->revision()) return;
    if (screen_) {
      *screen_ = screen;
    } else {
      screen_ = std::make_unique<Screen>(screen);
    }
    draw(false);
  }

  InputReport take_keys(KeyQueue& keys) override {
    serve_signals();
    if (ending().ends_run()) return ending();
    hand_over(early_keys_, keys);
    read_input(arrived_, Clock::now());
    hand_over(arrived_, keys);
    serve_clicks();
    return ending();
  }

  int asked_pace() override { return std::exchange(asked_pace_, PACE_UNCHANGED); }

  InputReport wait_for_input(KeyQueue& keys, Clock::time_point deadline) override {
    for (;;) {
      serve_signals();
      if (ending().ends_run()) return ending();
      if (!early_keys_.empty()) {
        hand_over(early_keys_, keys);
        return {InputEvent::Arrived};
      }
      const Clock::time_point now = Clock::now();
      read_input(arrived_, now);
      serve_clicks();
      if (ending().ends_run()) return ending();
      if (!arrived_.empty()) {
        hand_over(arrived_, keys);
        return {InputEvent::Arrived};
      }
      if (now >= deadline) return {InputEvent::TimedOut};
      wait_until(deadline, now);
    }
  }

  void sound_bell() override { write_out("\a"); }

  void show_status(std::string_view line) override {
    if (line == status_) return;
    status_ = line;
    draw(false);
  }

  void show_around(const AroundPicture& around) override {
    if (around == around_) return;
    around_ = around;
    draw(false);
  }

  HoldChoice hold(std::string_view line) override {
    if (ending().ends_run() || restored_ || !screen_) return HoldChoice::Leave;
    held_ = true;
    status_ = line;
    draw(false);
    const HoldChoice choice = wait_for_hold_choice(*this);
    held_ = false;
    status_.clear();
    // The next run's screen is a new one, whatever its revision: it is shown whole. It starts at
    // the pace last chosen, not held.
    if (choice != HoldChoice::Leave) {
      screen_.reset();
      pace_choice_.paused = false;
      asked_pace_ = pace_choice_.pace ? pace_of(*pace_choice_.pace) : PACE_UNCHANGED;
    }
    return choice;
  }

  void restore() override {
    if (restored_) return;
    restored_ = true;
    if (!lost_ && kitty_shown_) write_bounded(tty_, KITTY_DELETE);
    // A second signal meanwhile waits for the put-back to finish, then ends the program.
    modes_.put_back();
    shell_.reset();
    ::close(wake_read_);
    ::close(wake_write_);
    ::close(tty_);
  }

 private:
  static termios raw_mode(const termios& saved) {
    termios raw = saved;
    // Every key a byte of its own, Ctrl+C, Ctrl+Z and Ctrl+S among them; nothing echoed, nothing
    // added to what is written.
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
  }

  TerminalSize query_size() const {
    TerminalSize size;
    winsize ws{};
    if (::ioctl(tty_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      size.columns = ws.ws_col;
      size.rows = ws.ws_row;
      size.pixel_width = ws.ws_xpixel;
      size.pixel_height = ws.ws_ypixel;
    }
    return clamped(size);
  }

  Millis since_start(Clock::time_point now) const {
    return std::chrono::duration_cast<Millis>(now - started_);
  }

  static void hand_over(std::vector<Key>& from, KeyQueue& to) {
    for (const Key key : from) to.push(key);
    from.clear();
  }

  // What ends the run, as far as the terminal knows: an end signal (reported, so that the run
  // ends through the normal path and every destructor runs), or the terminal gone.
  InputReport ending() const {
    if (shell_->end_signal() != 0) return {InputEvent::Signalled, shell_->end_signal()};
    if (lost_) return {InputEvent::DisplayLost};
    return {};
  }

  // A resize or a return from being stopped redraws everything; an end signal is left for
  // ending() to report.
  void serve_signals() {
    if (modes_.taken()) modes_.put_back_if_background();
    bool everything = shell_->take_redraw();
    // A fg after a continue from outside sends no signal: the terminal is ours once its
    // foreground is our process group.
    if (!modes_.taken()) {
      modes_.take();
      everything = everything || modes_.taken();
    }
    if (everything) {
      size_ = query_size();
      draw(true);
    }
  }

  void lost() { lost_ = true; }

  // The clicks on the controls of the pace: each asks the console for its pace, pause holds the
  // batches and lets them go again. Clicks elsewhere, and on a held picture, do nothing.
  void serve_clicks() {
    for (const MouseClick& click : decoder_.take_clicks()) {
      if (held_) continue;
      for (const ControlPlace& place : controls_) {
        if (click.row != place.row || click.column < place.column ||
            click.column >= place.column + place.length) {
          continue;
        }
        if (place.control == PaceControl::Pause) {
          pace_choice_.paused = !pace_choice_.paused;
          // Let go, the batches take the pace last chosen, as the window's buttons give it: a
          // choice made and paused before the console asked for it is not lost.
          asked_pace_ = pace_choice_.paused ? PACE_HELD
                        : pace_choice_.pace ? pace_of(*pace_choice_.pace)
                                            : PACE_RESUMED;
        } else {
          pace_choice_ = PaceChoice{place.control, false};
          asked_pace_ = pace_of(place.control);
        }
        draw(false);
        break;
      }
    }
  }

  // Everything that has arrived, decoded; waiting bytes that have timed out become keys too.
  void read_input(std::vector<Key>& keys, Clock::time_point now) {
    // In the background the terminal is the shell's: its keys are not ours to read.
    if (lost_ || !modes_.taken()) return;
    std::array<char, 4096> buffer;
    for (;;) {
      // Stopped meanwhile and continued in the background: the keys are the shell's again.
      const std::optional<ssize_t> got = modes_.read_if_taken(tty_, buffer.data(), buffer.size());
      if (!got) return;
      const ssize_t n = *got;
      if (n > 0) {
        decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)),
                      since_start(now), keys);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // Read from the background (the shell took its terminal back meanwhile): not a loss.
      if (n < 0 && errno == EIO && modes_.put_back_if_background()) return;
      lost();  // end of file or an error: the terminal has gone
      return;
    }
    decoder_.idle(since_start(now), keys);
  }

  // Sleeps until input, a signal, the deadline or the moment a waiting Esc becomes a key.
  void wait_until(Clock::time_point deadline, Clock::time_point now) {
    if (const std::optional<Millis> esc = decoder_.deadline())
      deadline = std::min(deadline, started_ + *esc);
    int timeout = -1;
    if (deadline != Clock::time_point::max()) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      timeout = static_cast<int>(std::clamp<decltype(left)>(left, 0, 60000));
    }
    // In the background the terminal's keys are the shell's: only a signal wakes the wait, or a
    // look now and then whether a fg has given the terminal back.
    if (!modes_.taken() && (timeout < 0 || timeout > BACKGROUND_LOOK_MS)) {
      timeout = BACKGROUND_LOOK_MS;
    }
    std::array<pollfd, 2> fds{{{wake_read_, POLLIN, 0}, {tty_, POLLIN, 0}}};
    const int ready = ::poll(fds.data(), modes_.taken() ? 2 : 1, timeout);
    if (ready < 0) {
      if (errno != EINTR) lost();
      return;
    }
    if (fds[0].revents != 0) drain_wake_pipe();
    if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      // Whatever was typed before the terminal went is of no use now.
      lost();
    }
  }

  void drain_wake_pipe() {
    std::array<char, 64> bytes;
    while (::read(wake_read_, bytes.data(), bytes.size()) > 0) {
    }
  }

  void draw(bool everything) {
    // In the background the screen stays the shell's; the fg's continue draws it all again.
    if (!screen_ || !modes_.taken()) return;
    const Layout layout = choose_layout(*screen_, traits_, size_);
    // A dumb terminal's transcript never starts again: it has no screen to redraw.
    const bool full = !drawn_ || layout != layout_ || (everything && traits_.addressable);
    TermFrame frame = compose(*screen_, layout, size_, traits_, ranking_);
    const bool graphics = screen_->mode() == ScreenMode::Graphics;
    if (graphics) put_around(frame, layout, around_, traits_);
    controls_.clear();
    if (graphics && !held_)
      controls_ = put_pace_controls(frame, layout, status_, pace_choice_, traits_);
    put_status_line(frame, layout, status_, held_, traits_, controls_width(controls_, frame));
    std::string bytes = encode_cells(full ? nullptr : &frame_, frame, traits_);
    const bool image = layout.kind == LayoutKind::Sixel || layout.kind == LayoutKind::Kitty;
    if (kitty_shown_ && layout.kind != LayoutKind::Kitty) {
      bytes += KITTY_DELETE;
      kitty_shown_ = false;
    }
    if (image && (full || pixels_changed())) {
      move_cursor(bytes, layout.top, layout.left);
      if (layout.kind == LayoutKind::Kitty) {
        bytes += encode_kitty(*screen_, layout.scale);
        kitty_shown_ = true;
      } else {
        // On the last row, the image is drawn in the display mode that never scrolls (and, for
        // a terminal that reads that mode the old way round, with the cursor left beside it),
        // each mode as the terminal had it afterwards.
        const bool last_row = reaches_last_row(layout, size_);
        if (last_row) bytes += "\x1b[?80;8452s\x1b[?80;8452h";
        bytes += encode_sixel(*screen_, layout.scale);
        if (last_row) bytes += "\x1b[?80;8452r";
      }
      if (!image_screen_) image_screen_ = std::make_unique<Screen>(*screen_);
      *image_screen_ = *screen_;
    }
    write_out(bytes);
    frame_ = std::move(frame);
    layout_ = layout;
    drawn_ = true;
  }

  bool pixels_changed() const {
    if (!image_screen_) return true;
    for (int attribute = 0; attribute < 4; ++attribute) {
      if (image_screen_->palette(attribute) != screen_->palette(attribute)) return true;
    }
    for (int y = 0; y < Screen::HEIGHT; ++y) {
      for (int x = 0; x < Screen::WIDTH; ++x) {
        if (image_screen_->pixel(x, y) != screen_->pixel(x, y)) return true;
      }
    }
    return false;
  }

  // Writes all of it; a terminal that is slow to take it is waited for, asleep. One that has gone,
  // or an end signal while waiting, gives the writing up, for ending() to report.
  void write_out(std::string_view bytes) {
    // In the background nothing is drawn over the shell's screen; back in the foreground the
    // whole screen is drawn again.
    if (lost_ || !modes_.taken()) return;
    while (!bytes.empty()) {
      // Stopped in the middle and continued in the background: the rest is not drawn either.
      const std::optional<ssize_t> written = modes_.write_if_taken(tty_, bytes);
      if (!written) return;
      const ssize_t n = *written;
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        std::array<pollfd, 2> fds{{{tty_, POLLOUT, 0}, {wake_read_, POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) lost();
        if (fds[1].revents != 0) drain_wake_pipe();
        if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) lost();
        if (lost_ || shell_->end_signal() != 0) return;
        continue;
      }
      lost();
      return;
    }
  }

  int tty_;
  int wake_read_;
  int wake_write_;
  TerminalTraits traits_;
  AttributeRanking ranking_;
  TerminalSize size_;
  KeyDecoder decoder_;
  std::vector<Key> early_keys_;           // typed while the terminal was being asked about itself
  std::string status_;                    // the line beside the picture
  AroundPicture around_;                  // the scales and the faces around the plot
  PaceChoice pace_choice_;                // what the controls of the pace last chose
  std::vector<ControlPlace> controls_;    // where they stand, as last drawn
  int asked_pace_ = PACE_UNCHANGED;       // a pace chosen, not yet handed to the console
  bool held_ = false;                     // the program has ended and its picture is held
  std::unique_ptr<Screen> screen_;        // the screen last shown, for redrawing after a resize
  std::unique_ptr<Screen> image_screen_;  // the screen last sent as an image
  bool kitty_shown_ = false;              // a kitty image of ours is on the terminal
  Layout layout_;
  TermFrame frame_;
  bool drawn_ = false;
  std::vector<Key> arrived_;  // decoded, not yet handed over; kept to spare an allocation a take
  Clock::time_point started_;
  bool lost_ = false;
  bool restored_ = false;
  TerminalModes modes_;
  std::unique_ptr<SignalShell> shell_;
};

std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

std::unique_ptr<Frontend> start_terminal(std::string& why, const AttributeRanking& ranking,
                                         EndSignalNotes* end_signals) {
  std::optional<Drawing> forced;
  if (const char* value = std::getenv(DRAWING_VARIABLE); !forced_drawing(value, forced)) {
    why = std::string("tervanok: ") + DRAWING_VARIABLE + "=" + value +
          " is none of sixel, kitty, braille, blocks and auto";
    return nullptr;
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    why =
        "tervanok: standard input and output are not a terminal, so there is nothing to show the "
        "program on (--ui=none runs it without one)";
    return nullptr;
  }
  if (SignalShell::in_use()) {
    why = "tervanok: the terminal is in use already";
    return nullptr;
  }
  // A file description of our own, so that its non-blocking reads never reach the shell's.
  const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (tty < 0) {
    why = "tervanok: " + system_error("cannot open the controlling terminal");
    return nullptr;
  }
  termios saved{};
  if (::tcgetattr(tty, &saved) != 0) {
    why = "tervanok: " + system_error("cannot read the terminal's settings");
    ::close(tty);
    return nullptr;
  }
  std::array<int, 2> wake{};
  if (::pipe2(wake.data(), O_NONBLOCK | O_CLOEXEC) != 0) {
    why = "tervanok: " + system_error("cannot make a pipe");
    ::close(tty);
    return nullptr;
  }
  TerminalTraits traits =
      traits_from_environment(std::getenv("TERM"), std::getenv("COLORTERM"), std::getenv("LC_ALL"),
                              std::getenv("LC_CTYPE"), std::getenv("LANG"));
  traits.forced = forced;
  auto frontend = std::make_unique<TerminalFrontend>(tty, wake[0], wake[1], saved, traits, ranking,
                                                     end_signals);
  // A signal meanwhile is the run's to end by, at its first look at the keys.
  if (frontend->ask_terminal().event == InputEvent::DisplayLost) {
    why = "tervanok: the terminal went away as the program started";
    return nullptr;
  }
  return frontend;
}

}  // namespace tervanok
