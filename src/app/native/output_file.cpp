// Files named on the command line that a run writes: found through their links before the run
// starts, checked for what writing them will need, and never left half-written.
#include "app/native/output_file.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

#include "app/quoted.hpp"

namespace tervanok {

namespace {

// As many links as the system itself follows before it calls a path a loop.
constexpr int MAX_LINKS = 40;

// Writes all of it, through short writes and interrupted calls; false with errno set on failure.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The folder and the last name of a path, as the path spells them.
std::pair<std::string, std::string> split_path(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string folder_of(const std::string& path) { return split_path(path).first; }

// No write bit for anyone: the owner's word that the file stays, which even root keeps to here.
bool read_only(const struct stat& file) { return (file.st_mode & 0222) == 0; }

std::string join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool real_path(const std::string& path, std::string& real) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                             &std::free);
  if (!resolved) return false;
  real = resolved.get();
  return true;
}

bool all_digits(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether a real folder is this process's own folder of descriptors, where each name is a
// descriptor already open (that /dev/stdout and /dev/fd lead to).
bool own_descriptor_folder(const std::string& folder) {
  const std::string own = "/proc/" + std::to_string(::getpid());
  if (folder == own + "/fd") return true;
  const std::string tasks = own + "/task/";
  if (folder.rfind(tasks, 0) != 0 || folder.size() < tasks.size() + 4) return false;
  const std::string rest = folder.substr(tasks.size());
  return rest.size() > 3 && rest.substr(rest.size() - 3) == "/fd" &&
         all_digits(rest.substr(0, rest.size() - 3));
}

void set_identity(OutputTarget& target, const struct stat& info) {
  target.device = static_cast<std::uint64_t>(info.st_dev);
  target.inode = static_cast<std::uint64_t>(info.st_ino);
  struct stat null {};
  target.null_device =
      S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && info.st_rdev == null.st_rdev;
}

OutputTarget unusable(OutputTarget target, int error) {
  target.kind = OutputTarget::Kind::Unusable;
  target.error = error;
  return target;
}

// What an existing file that is not a link is to an output.
OutputTarget existing(OutputTarget target, const std::string& real, const struct stat& info) {
  target.real = real;
  set_identity(target, info);
  if (S_ISDIR(info.st_mode)) return unusable(std::move(target), EISDIR);
  target.kind = S_ISREG(info.st_mode) ? OutputTarget::Kind::Regular : OutputTarget::Kind::InPlace;
  return target;
}

mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Every signal that can be held back, held while a temporary has a name, so that a stop from
// outside comes only once the temporary is renamed or gone.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t all;
    ::sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &old_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t old_{};
};

// A short hidden name in the target's folder that nothing has yet, so that a target whose own
// name is as long as the system allows still gets a temporary.
std::string fresh_temporary_name(const std::string& folder) {
  static constexpr std::string_view LETTERS =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::minstd_rand draw(seed());
  std::string name = ".tervanok-";
  for (int i = 0; i < 8; ++i) name += LETTERS[draw() % LETTERS.size()];
  return join(folder, name);
}

// A temporary beside the target: nameless where the system can make one and later give it a
// name, else under a short hidden name. -1 with errno set when the folder will not take it.
int open_temporary(const std::string& folder, std::string& named) {
  named.clear();
#ifdef O_TMPFILE
  // The name is given later through /proc, which a nameless file needs.
  if (::access("/proc/self/fd", X_OK) == 0) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // A file system (or a kernel) without nameless files says so in one of these ways.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
  }
#endif
  std::string pattern = join(folder, ".tervanok-XXXXXX");
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  named = pattern;
  // mkostemp makes its file private; a new output gets the permissions any new file gets.
  if (::fchmod(fd, 0666 & ~current_umask()) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(named.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

// Gives a nameless temporary a name of its own in `folder`; false with errno set.
bool name_temporary(int fd, const std::string& folder, std::string& named) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    named = fresh_temporary_name(folder);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  named.clear();
  return false;
}

}  // namespace

OutputTarget find_output_target(const std::string& path) {
  OutputTarget target;
  target.path = path;
  if (path.empty()) return unusable(std::move(target), ENOENT);
  std::string current = path;
  for (int links = 0; links <= MAX_LINKS; ++links) {
    const auto [folder, name] = split_path(current);
    struct stat info {};
    if (name.empty() || name == "." || name == "..") {
      // A folder by its very spelling.
      std::string real;
      if (!real_path(current, real) || ::stat(real.c_str(), &info) != 0) {
        return unusable(std::move(target), errno);
      }
      return existing(std::move(target), real, info);
    }
    std::string real_folder;
    if (!real_path(folder, real_folder)) return unusable(std::move(target), errno);
    if (own_descriptor_folder(real_folder) && all_digits(name)) {
      target.kind = OutputTarget::Kind::Descriptor;
      target.descriptor = std::stoi(name);
      target.real = join(real_folder, name);
      if (::fstat(target.descriptor, &info) != 0) return unusable(std::move(target), errno);
      set_identity(target, info);
      if (S_ISDIR(info.st_mode)) return unusable(std::move(target), EISDIR);
      return target;
    }
    const std::string candidate = join(real_folder, name);
    if (::lstat(candidate.c_str(), &info) != 0) {
      if (errno != ENOENT) return unusable(std::move(target), errno);
      target.kind = OutputTarget::Kind::New;
      target.real = candidate;
      return target;
    }
    if (!S_ISLNK(info.st_mode)) return existing(std::move(target), candidate, info);
    std::array<char, PATH_MAX> link{};
    const ssize_t length = ::readlink(candidate.c_str(), link.data(), link.size());
    if (length < 0) return unusable(std::move(target), errno);
    if (static_cast<std::size_t>(length) >= link.size()) {
      return unusable(std::move(target), ENAMETOOLONG);
    }
    const std::string next(link.data(), static_cast<std::size_t>(length));
    current = next.front() == '/' ? next : join(real_folder, next);
  }
  return unusable(std::move(target), ELOOP);
}

std::string same_file_refusal(
    const std::vector<std::pair<std::string_view, const OutputTarget*>>& outputs) {
  const auto same = [](const OutputTarget& a, const OutputTarget& b) {
    using Kind = OutputTarget::Kind;
    if (a.kind == Kind::Unusable || b.kind == Kind::Unusable) return false;
    if (a.kind == Kind::New || b.kind == Kind::New) return a.real == b.real;
    return a.device == b.device && a.inode == b.inode && !a.null_device;
  };
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    for (std::size_t j = i + 1; j < outputs.size(); ++j) {
      const OutputTarget& a = *outputs[i].second;
      const OutputTarget& b = *outputs[j].second;
      if (a.path.empty() || b.path.empty() || !same(a, b)) continue;
      return "tervanok: " + std::string(outputs[i].first) + " and " +
             std::string(outputs[j].first) + " name the same file " + quoted_input(b.path) +
             " (see 'tervanok --help')";
    }
  }
  return {};
}

OutputPlace::OutputPlace(OutputTarget target, std::string_view what)
    : target_(std::move(target)), what_(what) {
  using Kind = OutputTarget::Kind;
  switch (target_.kind) {
    case Kind::Unusable:
      fail(target_.error);
    case Kind::Descriptor: {
      const int flags = ::fcntl(target_.descriptor, F_GETFL);
      if (flags < 0) fail(errno);
      if ((flags & O_ACCMODE) == O_RDONLY) fail(EBADF);
      fd_ = ::fcntl(target_.descriptor, F_DUPFD_CLOEXEC, 3);
      if (fd_ < 0) fail(errno);
      break;
    }
    case Kind::InPlace:
      // Without a wait: a pipe that nobody reads is refused at once rather than hung on.
      fd_ = ::open(target_.real.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (fd_ < 0) fail(errno);
      if (::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0) fail(errno);
      break;
    case Kind::New:
    case Kind::Regular:
      check_replaceable();
      break;
  }
  if (regular_in_place()) {
    struct stat info {};
    const int flags = ::fcntl(fd_, F_GETFL);
    const off_t at = (flags & O_APPEND) != 0 && ::fstat(fd_, &info) == 0
                         ? info.st_size
                         : ::lseek(fd_, 0, SEEK_CUR);
    whole_ = at < 0 ? 0 : at;
    start_ = whole_;
  }
}

OutputPlace::~OutputPlace() {
  if (fd_ >= 0) ::close(fd_);
}

[[noreturn]] void OutputPlace::fail(int error, std::string_view after) const {
  std::string reason = std::strerror(error);
  if (error == ENXIO && target_.kind == OutputTarget::Kind::InPlace) {
    reason = "no program is reading from it";
  }
  throw OutputError("tervanok: cannot write " + what_ + " " + quoted_input(target_.path) + ": " +
                    reason + std::string(after));
}

// Tries now what replacing the file will need, so that a run is never wasted on a file that
// cannot be written at its end.
void OutputPlace::check_replaceable() const {
  const std::string folder = folder_of(target_.real);
  if (target_.kind == OutputTarget::Kind::Regular) {
    // A file that its owner has made read-only stays as it is, though its folder would let it
    // be replaced; root, whom the access check lets write anything, keeps to it too.
    if (::faccessat(AT_FDCWD, target_.real.c_str(), W_OK, AT_EACCESS) != 0) fail(errno);
    struct stat file {};
    struct stat place {};
    if (::stat(target_.real.c_str(), &file) != 0 || ::stat(folder.c_str(), &place) != 0) {
      fail(errno);
    }
    if (read_only(file)) fail(EACCES);
    const uid_t me = ::geteuid();
    if ((place.st_mode & S_ISVTX) != 0 && me != 0 && me != file.st_uid && me != place.st_uid) {
      throw OutputError("tervanok: cannot write " + what_ + " " + quoted_input(target_.path) +
                        ": it belongs to another user in a sticky folder, which keeps it from "
                        "being replaced");
    }
  }
  std::string named;
  const int fd = open_temporary(folder, named);
  if (fd < 0) fail(errno);
  ::close(fd);
  if (!named.empty()) ::unlink(named.c_str());
}

bool OutputPlace::regular_in_place() const {
  if (fd_ < 0 || target_.kind == OutputTarget::Kind::New ||
      target_.kind == OutputTarget::Kind::Regular) {
    return false;
  }
  struct stat info {};
  return ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
}

void OutputPlace::replace(std::string_view content) {
  using Kind = OutputTarget::Kind;
  if (target_.kind != Kind::New && target_.kind != Kind::Regular) {
    append(content);
    return;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  const std::string folder = folder_of(target_.real);
  std::string named;
  const SignalsHeld held;
  const int fd = open_temporary(folder, named);
  if (fd < 0) fail(errno);
  const auto give_up = [&](int error) {
    ::close(fd);
    if (!named.empty()) ::unlink(named.c_str());
    fail(error);
  };
  if (!write_all(fd, content)) give_up(errno);
  struct stat old {};
  if (target_.kind == Kind::Regular && ::stat(target_.real.c_str(), &old) == 0) {
    // Made read-only since the run began: still the owner's wish.
    if (read_only(old)) give_up(EACCES);
    // The owner's file stays the owner's, where we may give it back (as root; anyone else is
    // refused, and the new file is theirs, as an editor's would be), and keeps its mode. Its
    // set-user-id, set-group-id and sticky bits go with its owner and group: on a file that is
    // now another's, or of another group, they would grant what no one granted.
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) {
      give_up(errno);
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0) give_up(errno);
    mode_t mode = old.st_mode & 0777;
    if (now.st_uid == old.st_uid) mode |= old.st_mode & (S_ISUID | S_ISVTX);
    if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) mode |= old.st_mode & S_ISGID;
    // The fchown above has cleared any set-id bits; this gives back those that hold.
    if (::fchmod(fd, mode) != 0) give_up(errno);
    if ((mode & (S_ISUID | S_ISGID)) != 0) set_id_mode_ = mode;
  }
  if (::fsync(fd) != 0) give_up(errno);
  // From here to the rename the temporary has a name: the one instant where a SIGKILL, which
  // nothing holds back, leaves a file behind; it then holds the whole new content, synced.
  if (named.empty() && !name_temporary(fd, folder, named)) give_up(errno);
  if (::rename(named.c_str(), target_.real.c_str()) != 0) give_up(errno);
  fd_ = fd;
  whole_ = static_cast<std::int64_t>(content.size());
}

void OutputPlace::append(std::string_view content) {
  if (write_all(fd_, content)) {
    whole_ += static_cast<std::int64_t>(content.size());
    if (set_id_mode_ != 0) static_cast<void>(::fchmod(fd_, set_id_mode_));
    return;
  }
  const int error = errno;
  using Kind = OutputTarget::Kind;
  if (target_.kind == Kind::New || target_.kind == Kind::Regular || regular_in_place()) {
    // Back to the last whole piece: a reader never finds half a row; where even that fails, the
    // line says what is left.
    if (::ftruncate(fd_, static_cast<off_t>(whole_)) != 0 ||
        ::lseek(fd_, static_cast<off_t>(whole_), SEEK_SET) < 0) {
      fail(error, ", and a part of a row is left at its end");
    }
  }
  fail(error);
}

void OutputPlace::close() {
  if (fd_ < 0) return;
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0 && errno != EINTR) fail(errno);
}

void OutputPlace::take_back() {
  if (!regular_in_place()) return;
  if (::ftruncate(fd_, static_cast<off_t>(start_)) != 0 ||
      ::lseek(fd_, static_cast<off_t>(start_), SEEK_SET) < 0) {
    fail(errno);
  }
  whole_ = start_;
}

PendingFile::PendingFile(const std::string& path, std::string_view what)
    : PendingFile(find_output_target(path), what) {}

PendingFile::PendingFile(OutputTarget target, std::string_view what)
    : place_(std::move(target), what) {}

void PendingFile::commit(std::string_view content) {
  place_.replace(content);
  place_.close();
}

RowFile::RowFile(const std::string& path, std::string_view what, std::string header)
    : RowFile(find_output_target(path), what, std::move(header)) {}

RowFile::RowFile(OutputTarget target, std::string_view what, std::string header)
    : place_(std::move(target), what), header_(std::move(header)) {}

void RowFile::write_row(std::string_view row) {
  if (started_) {
    place_.append(row);
    return;
  }
  place_.replace(header_ + std::string(row));
  started_ = true;
}

void RowFile::restart() {
  place_.take_back();
  place_.replace(header_);
  started_ = true;
}

}  // namespace tervanok
