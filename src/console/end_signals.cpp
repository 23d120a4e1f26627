// The signals that ask the program to end, caught alike whatever shows the run.
#include "console/end_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace tervanok {

namespace {

// The notes of the one catcher, for its handler: the one global a signal leaves no way around.
EndSignalNotes* volatile g_notes = nullptr;

extern "C" void catch_end_signal(int signo) {
  const int saved_errno = errno;
  if (g_notes != nullptr) note_end_signal(*g_notes, signo);
  errno = saved_errno;
}

}  // namespace

std::vector<int> end_signals() {
  std::vector<int> signals = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,  SIGTRAP, SIGIO};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) signals.push_back(signo);
#endif
  return signals;
}

void note_end_signal(EndSignalNotes& notes, int signo) {
  const std::sig_atomic_t count = notes.count + 1;
  notes.count = count;
  if (notes.first == 0) notes.first = signo;
  if (count >= 3) {
    // Asked three times: whatever the end is doing, it ends now, as the first asked.
    if (notes.put_back != nullptr) notes.put_back();
    end_by_signal(notes.first);
  }
  if (notes.wake >= 0) {
    const char byte = 0;
    const ssize_t ignored = ::write(notes.wake, &byte, 1);
    (void)ignored;
  }
}

void end_by_signal(int signo) {
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  die_by_signal(signo);
}

void die_by_signal(int signo) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signo, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signo);
  ::raise(signo);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::_exit(128 + signo);  // not reached: the signal's default ends the process
}

EndSignals::EndSignals() : signals_(end_signals()), saved_(signals_.size()) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    notes_.readable = ends[0];
    notes_.wake = ends[1];
  }
  g_notes = &notes_;
  sigset_t every;
  sigemptyset(&every);
  for (const int signo : signals_) sigaddset(&every, signo);
  for (std::size_t i = 0; i < signals_.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = catch_end_signal;
    // One handler at a time, so that the count never loses a signal.
    action.sa_mask = every;
    ::sigaction(signals_[i], nullptr, &saved_[i]);
    if (signals_[i] != SIGTERM && saved_[i].sa_handler == SIG_IGN) continue;
    ::sigaction(signals_[i], &action, nullptr);
  }
}

EndSignals::~EndSignals() {
  for (std::size_t i = 0; i < signals_.size(); ++i) ::sigaction(signals_[i], &saved_[i], nullptr);
  g_notes = nullptr;
  if (notes_.readable >= 0) ::close(notes_.readable);
  if (notes_.wake >= 0) ::close(notes_.wake);
}

}  // namespace tervanok
