// Files that a run writes: checked before the run starts, and never left half-written.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tervanok {

// A file that cannot be written; its message is the one line the user sees.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file written whole at the end of the run. It is written as a hidden temporary beside its
// target and renamed over it, so that the target is either the old file or the whole new one. A
// target that exists and is not a regular file (a device, a pipe) is written in place.
class PendingFile {
 public:
  // Makes sure the file can be written, at once. Throws OutputError.
  PendingFile(std::string path, std::string_view what);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Writes the whole content and puts it in place. Throws OutputError.
  void commit(std::string_view content);

 private:
  bool make_temporary();
  void discard();

  std::string path_;
  std::string what_;
  std::string temporary_;  // while it is being written
  int fd_ = -1;            // open at once only for a target written in place
};

// A file written row by row, each row in one piece as soon as it is known, so that a run cut off
// halfway leaves whole rows only.
class RowFile {
 public:
  RowFile(const std::string& path, std::string_view what);  // throws OutputError
  ~RowFile();
  RowFile(const RowFile&) = delete;
  RowFile& operator=(const RowFile&) = delete;

  void write_row(std::string_view row);  // throws OutputError

 private:
  std::string path_;
  std::string what_;
  int fd_ = -1;
};

}  // namespace tervanok
