// Files named on the command line that a run writes: found through their links before the run
// starts, checked for what writing them will need, and never left half-written.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tervanok {

// A file that cannot be written; its message is the one line the user sees.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a name on the command line leads, found before anything is opened or created.
struct OutputTarget {
  enum class Kind {
    Unusable,    // leads nowhere that can be written: `error` says why
    New,         // no file yet: one is made at `real`
    Regular,     // an existing regular file at `real`: replaced whole, never edited
    InPlace,     // anything else (a terminal, a pipe, a device): written as it is
    Descriptor,  // one of this process's own descriptors (/dev/stdout, /dev/fd/N)
  };
  std::string path;  // as the command line gave it, for the messages
  std::string real;  // the path with every link followed
  Kind kind = Kind::Unusable;
  int error = 0;
  int descriptor = -1;  // for Kind::Descriptor
  // The file itself where it exists, to tell when two names lead to one file.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool null_device = false;  // where any number of outputs may go without spoiling each other
};

// Follows `path` through its links (a dangling one to the file it names). Never throws.
OutputTarget find_output_target(const std::string& path);

// The one line that refuses two options whose files are the same file, or empty. Each entry is
// an option's name with its target; entries with an empty path are options not given.
std::string same_file_refusal(
    const std::vector<std::pair<std::string_view, const OutputTarget*>>& outputs);

// The checked place of one output file and the one way bytes get there. A regular file (or a new
// one) is replaced: its new content is written to a temporary beside it (nameless where the
// system allows), synced, given the old file's permissions (a new one 0666 less the umask) and
// renamed over it, so that it holds either its old content or the whole new one. Anything else
// is written in place and never renamed over.
class OutputPlace {
 public:
  // Checks at once what writing will need; a pipe or a device is opened now. Throws OutputError.
  OutputPlace(OutputTarget target, std::string_view what);
  ~OutputPlace();
  OutputPlace(const OutputPlace&) = delete;
  OutputPlace& operator=(const OutputPlace&) = delete;

  // Makes `content` the file's whole content (after what a pipe has already taken) and keeps
  // the file open for `append`. Throws OutputError, the old file left as it was.
  void replace(std::string_view content);
  // Adds `content` after what is there; on failure a regular file is cut back to what it held
  // before. Throws OutputError.
  void append(std::string_view content);
  // Closes the file, reporting what the close says. Throws OutputError.
  void close();
  // Takes back what this place has written, where that can be, so that the next `replace` starts
  // the content afresh: a regular file written in place is cut back to where it stood when the
  // place was opened (a file to be replaced needs nothing: the next `replace` renames a new one
  // over it); a pipe or a terminal keeps what it has taken. Throws OutputError.
  void take_back();

 private:
  // Throws the one line for `error`, `after` at its end.
  [[noreturn]] void fail(int error, std::string_view after = {}) const;
  void check_replaceable() const;
  bool regular_in_place() const;

  OutputTarget target_;
  std::string what_;
  int fd_ = -1;
  std::int64_t whole_ = 0;  // where a regular file in place ends after its last whole piece
  std::int64_t start_ = 0;  // and where it stood when the place was opened
  // The replaced file's mode with its set-id bits, given back after each later write: the
  // kernel takes them off at every write of one who is not root.
  mode_t set_id_mode_ = 0;
};

// A file written whole at the end of the run.
class PendingFile {
 public:
  PendingFile(const std::string& path, std::string_view what);  // throws OutputError
  PendingFile(OutputTarget target, std::string_view what);      // throws OutputError

  // Writes the whole content and puts it in place. Throws OutputError.
  void commit(std::string_view content);

 private:
  OutputPlace place_;
};

// A file written row by row, each row in one write as soon as it is known, so that a run cut off
// halfway leaves whole rows only. Nothing is created, and an old file is left whole, until the
// first row: it replaces the old file together with the header.
class RowFile {
 public:
  RowFile(const std::string& path, std::string_view what, std::string header = "");
  RowFile(OutputTarget target, std::string_view what, std::string header = "");

  // Throws OutputError, the file cut back to its last whole row.
  void write_row(std::string_view row);
  // Starts the file again, as a new run's, with its header alone: replaced as the first row
  // replaces it, or, in place, cut back to where it began. Throws OutputError.
  void restart();

 private:
  OutputPlace place_;
  std::string header_;
  bool started_ = false;
};

}  // namespace tervanok
