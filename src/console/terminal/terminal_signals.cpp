// The thin shell around the terminal's signals: handlers that only note what came, and put the
// terminal back before a stop, a crash or a second call to end, and take it again after a stop.
#include "console/terminal/terminal_signals.hpp"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>

namespace tervanok {

namespace {

// What the handlers share with the shell. A handler may touch nothing but this, which is why it
// is the one global of the terminal.
struct Shared {
  TerminalModes* volatile modes = nullptr;
  volatile int wake = -1;
  volatile std::sig_atomic_t attention = 0;  // an end signal or one of the flags below has come
  EndSignalNotes* volatile end_signals = nullptr;
  EndSignalNotes own_end_signals;  // where the program catches none of its own
  volatile std::sig_atomic_t resized = 0;
  volatile std::sig_atomic_t continued = 0;
  // The stop handler has taken the terminal back for the SIGCONT that is waiting to be handled.
  volatile std::sig_atomic_t retaken_for_continue = 0;
};
Shared g_shared;

constexpr std::size_t ALTERNATE_STACK_SIZE = 64 * 1024;

void wake_up() {
  if (g_shared.wake < 0) return;
  const char byte = 0;
  const ssize_t ignored = ::write(g_shared.wake, &byte, 1);
  (void)ignored;
}

void note(volatile std::sig_atomic_t& flag) {
  flag = 1;
  g_shared.attention = 1;
  wake_up();
}

void put_back() {
  if (g_shared.modes != nullptr) g_shared.modes->put_back();
}

void take() {
  if (g_shared.modes != nullptr) g_shared.modes->take();
}

bool is_pending(int signo) {
  sigset_t pending;
  sigemptyset(&pending);
  return ::sigpending(&pending) == 0 && sigismember(&pending, signo) == 1;
}

extern "C" void on_end_signal(int signo) {
  const int saved_errno = errno;
  // A third ends the process here, the terminal put back first. The put-back of the normal end
  // holds this signal off while it runs, so this is never in the middle of one.
  if (g_shared.end_signals != nullptr) note_end_signal(*g_shared.end_signals, signo);
  note(g_shared.attention);
  errno = saved_errno;
}

extern "C" void on_resize(int) {
  const int saved_errno = errno;
  note(g_shared.resized);
  errno = saved_errno;
}

// Stopped from outside (Ctrl+Z itself is a key): the shell gets its terminal back meanwhile. Every
// switching signal is held off for the whole handler, so nothing can come between the put-back
// and the stop, or between the return and the taking.
extern "C" void on_stop(int signo) {
  const int saved_errno = errno;
  if (is_pending(SIGCONT)) {
    // Continued already, before anything was put back: that is the last word, and the program
    // runs on. The continue's handler puts back and takes again, as after any continue that no
    // stop of ours saw coming.
    g_shared.retaken_for_continue = 0;
    errno = saved_errno;
    return;
  }
  // The stop is raised first, held off until everything is put back: a continue from now on
  // drops it, as it drops any stop not yet carried out. Raised only after the put-back, it would
  // itself drop a continue that came during the put-back, and leave the program stopped after
  // its continue. A second stop meanwhile is the same stop, not another.
  ::raise(signo);
  put_back();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine {};
  ::sigaction(signo, &stop, &mine);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // Continued, or never stopped at all (an orphaned process group ignores the stop, and a
  // SIGCONT during the put-back dropped it): the terminal is ours again, and a whole redraw is
  // due.
  ::sigprocmask(SIG_BLOCK, &only, nullptr);
  ::sigaction(signo, &mine, nullptr);
  take();
  // Set or cleared each time: a stop that came after this continue dropped it, and its handler
  // will never run to clear what was set for it.
  const TerminalModes* modes = g_shared.modes;
  g_shared.retaken_for_continue = modes != nullptr && modes->taken() && is_pending(SIGCONT);
  note(g_shared.continued);
  errno = saved_errno;
}

extern "C" void on_continue(int) {
  const int saved_errno = errno;
  if (g_shared.retaken_for_continue) {
    g_shared.retaken_for_continue = 0;  // this continue's stop was ours: taken already
  } else {
    // Stopped where no handler could put the terminal back (SIGSTOP), and whoever had it
    // meanwhile may have changed it: put back what we set, and take it again from there. Or
    // back in the foreground after running in the background: taken now.
    put_back();
    take();
  }
  note(g_shared.continued);
  errno = saved_errno;
}

// A crash: the terminal is put back before the program dies the death it would have died. On a
// stack of its own, since the crash may be the stack's own overflow.
extern "C" void on_crash(int signo) {
  put_back();
  die_by_signal(signo);
}

struct Handled {
  int signo;
  void (*handler)(int);
  bool leave_ignored;  // ignored when we started (nohup, a background job): it stays so
  bool crash;
};

std::vector<Handled> handled_signals() {
  std::vector<Handled> handled = {
      // A plain kill is always answered, whatever the parent left.
      {SIGTERM, on_end_signal, false, false}, {SIGWINCH, on_resize, false, false},
      {SIGTSTP, on_stop, true, false},        {SIGCONT, on_continue, false, false},
      {SIGSEGV, on_crash, false, true},       {SIGBUS, on_crash, false, true},
      {SIGFPE, on_crash, false, true},        {SIGILL, on_crash, false, true},
      {SIGABRT, on_crash, false, true},
  };
  for (const int signo : end_signals()) {
    if (signo != SIGTERM) handled.push_back({signo, on_end_signal, true, false});
  }
  return handled;
}

}  // namespace

sigset_t switching_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const Handled& handled : handled_signals()) {
    if (!handled.crash) sigaddset(&set, handled.signo);
  }
  return set;
}

struct SignalShell::Saved {
  std::vector<Handled> handled = handled_signals();
  std::vector<struct sigaction> actions;
  std::unique_ptr<char[]> stack;
  stack_t old_stack{};
  bool stack_set = false;
  void (*put_back_before)() = nullptr;
};

SignalShell::SignalShell(TerminalModes& modes, int wake, EndSignalNotes* end_signals)
    : saved_(std::make_unique<Saved>()) {
  g_shared.own_end_signals = EndSignalNotes{};
  g_shared.end_signals = end_signals != nullptr ? end_signals : &g_shared.own_end_signals;
  saved_->put_back_before = g_shared.end_signals->put_back;
  g_shared.end_signals->put_back = put_back;
  g_shared.resized = 0;
  g_shared.continued = 0;
  g_shared.attention = 0;
  g_shared.retaken_for_continue = 0;
  g_shared.wake = wake;
  g_shared.modes = &modes;

  saved_->stack = std::make_unique<char[]>(ALTERNATE_STACK_SIZE);
  stack_t stack{};
  stack.ss_sp = saved_->stack.get();
  stack.ss_size = ALTERNATE_STACK_SIZE;
  saved_->stack_set = ::sigaltstack(&stack, &saved_->old_stack) == 0;

  const sigset_t switching = switching_signals();
  saved_->actions.resize(saved_->handled.size());
  for (std::size_t i = 0; i < saved_->handled.size(); ++i) {
    const Handled& handled = saved_->handled[i];
    struct sigaction action {};
    action.sa_handler = handled.handler;
    action.sa_mask = switching;
    action.sa_flags = handled.crash ? SA_ONSTACK : 0;
    ::sigaction(handled.signo, nullptr, &saved_->actions[i]);
    if (handled.leave_ignored && saved_->actions[i].sa_handler == SIG_IGN) continue;
    ::sigaction(handled.signo, &action, nullptr);
  }
}

SignalShell::~SignalShell() {
  // Held off while the old handlers come back, so that a signal on its way meets the one or the
  // other, and ours only while the terminal can still be put back.
  const sigset_t switching = switching_signals();
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &switching, &before);
  for (std::size_t i = 0; i < saved_->handled.size(); ++i) {
    ::sigaction(saved_->handled[i].signo, &saved_->actions[i], nullptr);
  }
  if (saved_->stack_set) ::sigaltstack(&saved_->old_stack, nullptr);
  g_shared.end_signals->put_back = saved_->put_back_before;
  g_shared.modes = nullptr;
  g_shared.wake = -1;
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

bool SignalShell::in_use() { return g_shared.modes != nullptr; }

int SignalShell::end_signal() const { return g_shared.end_signals->first; }

bool SignalShell::attention() const { return g_shared.attention != 0; }

bool SignalShell::take_redraw() {
  if (!g_shared.attention || g_shared.end_signals->first != 0) return false;
  g_shared.attention = 0;
  const bool redraw = g_shared.resized || g_shared.continued;
  g_shared.resized = 0;
  g_shared.continued = 0;
  return redraw;
}

}  // namespace tervanok
