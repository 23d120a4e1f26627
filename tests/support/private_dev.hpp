// A /dev of a child's own, so that a test that names a device as an output file can never
// change the machine's: the child gets a mount namespace with a fresh tmpfs on /dev, holding the
// usual links and the machine's null, zero, full, random and urandom devices bound in. A device
// that the program wrongly replaced is found there afterwards and said as a fault.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace tervanok::testing {

// The exit status of a child whose private /dev lost one of its devices or links.
constexpr int PRIVATE_DEV_BROKEN = 124;
// The exit status of a child that could not make its private /dev.
constexpr int PRIVATE_DEV_REFUSED = 125;

namespace private_dev_detail {

struct Device {
  const char* name;
  bool link;  // a link to /proc/self/fd, else a character device bound in
  const char* target;
};

inline constexpr Device DEVICES[] = {
    {"/dev/null", false, nullptr},
    {"/dev/zero", false, nullptr},
    {"/dev/full", false, nullptr},
    {"/dev/random", false, nullptr},
    {"/dev/urandom", false, nullptr},
    {"/dev/fd", true, "/proc/self/fd"},
    {"/dev/stdin", true, "/proc/self/fd/0"},
    {"/dev/stdout", true, "/proc/self/fd/1"},
    {"/dev/stderr", true, "/proc/self/fd/2"},
};

inline bool write_to(const char* path, const char* text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const auto length = static_cast<ssize_t>(std::strlen(text));
  const bool ok = ::write(fd, text, static_cast<std::size_t>(length)) == length;
  ::close(fd);
  return ok;
}

// Says `what` failed and why on standard error, as a child may after fork: write alone.
inline void say_refused(const char* what) {
  char line[256];
  const int length =
      std::snprintf(line, sizeof line, "private /dev: %s: %s\n", what, std::strerror(errno));
  if (length > 0) {
    static_cast<void>(::write(2, line, std::min(std::size_t(length), sizeof line - 1)));
  }
}

// The raw wait status of a child, as waitpid gives it; -1 where there is no child.
inline int wait_status(pid_t child) {
  int raw = -1;
  while (child > 0 && ::waitpid(child, &raw, 0) < 0 && errno == EINTR) {
  }
  return raw;
}

}  // namespace private_dev_detail

// In a child just forked (one thread, nothing to unwind): enters a mount namespace of its own,
// with a user namespace that maps the child's own ids where it is not root, and puts the private
// /dev in place. Gives null, or the step that failed, said on standard error.
inline const char* enter_private_dev() {
  using namespace private_dev_detail;
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (uid != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return "unshare a user and mount namespace";
    char map[64];
    std::snprintf(map, sizeof map, "%u %u 1", unsigned(uid), unsigned(uid));
    if (!write_to("/proc/self/uid_map", map)) return "map the user id";
    static_cast<void>(write_to("/proc/self/setgroups", "deny"));
    std::snprintf(map, sizeof map, "%u %u 1", unsigned(gid), unsigned(gid));
    if (!write_to("/proc/self/gid_map", map)) return "map the group id";
  } else if (::unshare(CLONE_NEWNS) != 0) {
    return "unshare a mount namespace";
  }
  // Nothing mounted here reaches the machine's mounts, nor theirs this one.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return "make the mounts private";
  }
  // The machine's devices, held open before the tmpfs hides them.
  int held[sizeof DEVICES / sizeof DEVICES[0]];
  for (std::size_t i = 0; i < sizeof DEVICES / sizeof DEVICES[0]; ++i) {
    held[i] = DEVICES[i].link ? -1 : ::open(DEVICES[i].name, O_PATH | O_CLOEXEC);
    if (!DEVICES[i].link && held[i] < 0) return DEVICES[i].name;
  }
  if (::mount("tmpfs", "/dev", "tmpfs", MS_NOSUID | MS_NOEXEC, "mode=0755,size=1m") != 0) {
    return "mount a tmpfs on /dev";
  }
  for (std::size_t i = 0; i < sizeof DEVICES / sizeof DEVICES[0]; ++i) {
    const Device& device = DEVICES[i];
    if (device.link) {
      if (::symlink(device.target, device.name) != 0) return device.name;
      continue;
    }
    const int place = ::open(device.name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (place < 0) return device.name;
    ::close(place);
    char source[64];
    std::snprintf(source, sizeof source, "/proc/self/fd/%d", held[i]);
    if (::mount(source, device.name, nullptr, MS_BIND, nullptr) != 0) return device.name;
    ::close(held[i]);
  }
  return nullptr;
}

// In the child that entered its private /dev: forks once more and returns in the new process,
// which goes on to become the program, while this one waits for it, checks that every device and
// link is still what it was, and leaves with the program's status (PRIVATE_DEV_BROKEN, with a
// line, where the program replaced one).
inline void watch_private_dev() {
  using namespace private_dev_detail;
  const pid_t program = ::fork();
  if (program == 0) {
    // A test that gives up on a hung run kills this watcher; the program must go with it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    return;
  }
  const int raw = wait_status(program);
  for (const Device& device : DEVICES) {
    struct stat info {};
    const bool kept = ::lstat(device.name, &info) == 0 &&
                      (device.link ? S_ISLNK(info.st_mode) : S_ISCHR(info.st_mode));
    if (!kept) {
      char line[128];
      const int length =
          std::snprintf(line, sizeof line, "private /dev: %s was replaced\n", device.name);
      for (int said = 0; said < length;) {
        const ssize_t written = ::write(2, line + said, std::size_t(length - said));
        if (written <= 0) break;  // the status says it all the same
        said += int(written);
      }
      ::_exit(PRIVATE_DEV_BROKEN);
    }
  }
  if (WIFSIGNALED(raw)) {
    ::signal(WTERMSIG(raw), SIG_DFL);
    ::kill(::getpid(), WTERMSIG(raw));
  }
  ::_exit(WIFEXITED(raw) ? WEXITSTATUS(raw) : PRIVATE_DEV_BROKEN);
}

// Why this machine lets no test make a private /dev, or "" where it does: tried once, in a child.
inline const std::string& private_dev_refused() {
  static const std::string why = [] {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return std::string("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
      ::dup2(pipe_ends[1], 2);
      ::_exit(enter_private_dev() == nullptr ? 0 : PRIVATE_DEV_REFUSED);
    }
    ::close(pipe_ends[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
      said.append(buffer, std::size_t(n));
    }
    ::close(pipe_ends[0]);
    const int raw = private_dev_detail::wait_status(child);
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) return std::string();
    while (!said.empty() && said.back() == '\n') said.pop_back();
    return said.empty() ? std::string("private /dev: the trial child failed") : said;
  }();
  return why;
}

namespace private_dev_detail {

// `become` run in a child with its own private /dev, watched; the child's raw wait status.
// `become` leaves the child itself (by exec or _exit): should it return, the child ends as a
// failed exec does.
inline int run_with_private_dev(const std::function<void()>& become) {
  const pid_t child = ::fork();
  if (child == 0) {
    if (enter_private_dev() != nullptr) ::_exit(PRIVATE_DEV_REFUSED);
    watch_private_dev();
    become();
    ::_exit(127);
  }
  return wait_status(child);
}

}  // namespace private_dev_detail

// std::system's command with its own private /dev; its raw wait status, as std::system gives.
inline int system_with_private_dev(const std::string& command) {
  return private_dev_detail::run_with_private_dev(
      [&command] { ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr)); });
}

// `check` run in a child with its own private /dev; whether it gave true and no device was lost.
inline bool with_private_dev(const std::function<bool()>& check) {
  const int raw = private_dev_detail::run_with_private_dev([&check] { ::_exit(check() ? 0 : 1); });
  return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

}  // namespace tervanok::testing
