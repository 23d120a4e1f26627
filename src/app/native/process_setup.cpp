// The process around the run: its standard descriptors and signals at start, its standard
// streams at exit. They are C's streams: the C++ ones would cost every start their set-up, for a
// few lines.
#include "app/native/process_setup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/quoted.hpp"

namespace tervanok {

bool prepare_process() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Opened the other way round, so that reading or writing it fails just as it would have on
    // the closed descriptor, while its number stays taken.
    const int opened = ::open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (opened != fd) {
      if (opened >= 0) ::close(opened);
      return false;
    }
  }
  // A log or picture written into a closed pipe, or past `ulimit -f`, is an error to report with
  // its file's name, not a silent death that leaves a row cut and the display unrestored.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  return true;
}

namespace {

void say_standard_output_failed(int error) {
  const std::string reason = error != 0 ? std::string(": ") + std::strerror(error) : "";
  print_on_standard_error("tervanok: write error on standard output" + reason);
}

}  // namespace

int print_on_standard_output(const std::string& text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const bool flushed = std::fflush(stdout) == 0;
  if (written && flushed && std::ferror(stdout) == 0) return 0;
  say_standard_output_failed(errno);
  // Said once: the check at exit has nothing more to add.
  std::clearerr(stdout);
  return 1;
}

void print_on_standard_error(std::string_view line) {
  // What we quoted is plain already; a library's reason may still carry a control byte.
  const std::string shown = printable_line(line);
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fputc('\n', stderr);
}

int finish_standard_streams(int status) {
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  if (!flushed || std::ferror(stdout) != 0) {
    say_standard_output_failed(errno);
    status = 1;
  }
  if (std::fflush(stderr) != 0 || std::ferror(stderr) != 0) status = 1;
  return status;
}

}  // namespace tervanok
