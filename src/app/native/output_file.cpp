// Files that a run writes: checked before the run starts, and never left half-written.
#include "app/native/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tervanok {

namespace {

[[noreturn]] void fail(std::string_view what, const std::string& path, int error) {
  throw OutputError("tervanok: cannot write " + std::string(what) + " '" + path +
                    "': " + std::strerror(error));
}

// Writes all of it, through short writes and interrupted calls; false with errno set on failure.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Makes the hidden temporary beside the target; false with errno set when the folder will not
// take it.
bool PendingFile::make_temporary() {
  std::string pattern = folder_of(path_) + "/." + name_of(path_) + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  temporary_ = buffer.data();
  return true;
}

PendingFile::PendingFile(std::string path, std::string_view what)
    : path_(std::move(path)), what_(what) {
  struct stat info {};
  if (::stat(path_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) fail(what_, path_, EISDIR);
    if (!S_ISREG(info.st_mode)) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd_ < 0) fail(what_, path_, errno);
      return;
    }
  }
  // A trial temporary proves the folder takes files now; the real one is made only at the end, so
  // that a run killed halfway leaves nothing behind.
  if (!make_temporary()) fail(what_, path_, errno);
  discard();
}

PendingFile::~PendingFile() { discard(); }

void PendingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void PendingFile::commit(std::string_view content) {
  const bool in_place = fd_ >= 0;
  if (!in_place && !make_temporary()) fail(what_, path_, errno);
  if (!write_all(fd_, content)) fail(what_, path_, errno);
  if (!in_place) {
    // The temporary was made private; the finished file gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd_, 0666 & ~mask) != 0) fail(what_, path_, errno);
  }
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) fail(what_, path_, errno);
  if (in_place) return;
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) fail(what_, path_, errno);
  temporary_.clear();
}

RowFile::RowFile(const std::string& path, std::string_view what) : path_(path), what_(what) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) fail(what_, path_, errno);
}

RowFile::~RowFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RowFile::write_row(std::string_view row) {
  if (!write_all(fd_, row)) fail(what_, path_, errno);
}

}  // namespace tervanok
