// Every kind of place that an output file can be named, and every fault while it is written:
// after each run the file holds its old content or the whole new one (the log: whole rows only),
// no temporary is left, the permissions are as they should be, and the status and line are right.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/png_read.hpp"
#include "support/private_dev.hpp"
#include "support/read_file.hpp"
#include "support/temp_folder.hpp"

namespace tervanok {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// The user that privileges are dropped to, where the tests run as root.
constexpr uid_t NOBODY = 65534;
// Every run's umask, so that a new file's mode shows that it was applied.
constexpr mode_t UMASK = 027;

const std::string TYPICAL_KEYS = "f9i" + std::string(100, '0');

struct Launch {
  std::string program = TERVANOK_BINARY;
  std::vector<std::string> args;
  bool as_nobody = false;
  rlim_t file_limit = RLIM_INFINITY;     // bytes
  rlim_t address_limit = RLIM_INFINITY;  // bytes
  bool stdout_pipe = false;              // else standard output goes to the file `out`
  bool private_dev = false;              // the run in a /dev of its own
  // Sent this long after the start, where set (the run may be over by then).
  int signal = 0;
  std::chrono::microseconds signal_after{0};
};

struct Outcome {
  int status = -1;  // the exit status, or 128+n for a signal
  std::string out;  // standard output, by file or by pipe
  std::string err;
};

// Reads all that comes through `fd` into `into`, on a thread of its own, until the writers close.
std::thread drain(int fd, std::string& into) {
  return std::thread([fd, &into] {
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
      into.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
  });
}

// The program in a child with the launch's limits and identity. Standard error comes back by a
// pipe, so that a file-size limit cannot keep its line from the test.
Outcome launch(const Launch& how, const fs::path& out) {
  std::vector<std::string> args = {how.program};
  args.insert(args.end(), how.args.begin(), how.args.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  if ((how.stdout_pipe && ::pipe(out_pipe) != 0) || ::pipe(err_pipe) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int to =
        how.stdout_pipe ? out_pipe[1] : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || to < 0) ::_exit(120);
    ::dup2(in, 0);
    ::dup2(to, 1);
    ::dup2(err_pipe[1], 2);
    if (how.stdout_pipe) ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    ::umask(UMASK);
    const rlimit limit{how.file_limit, how.file_limit};
    const rlimit memory{how.address_limit, how.address_limit};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::setrlimit(RLIMIT_AS, &memory) != 0) {
      ::_exit(121);
    }
    if (how.private_dev) {
      if (testing::enter_private_dev() != nullptr) ::_exit(testing::PRIVATE_DEV_REFUSED);
      testing::watch_private_dev();
    }
    if (how.as_nobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0)) {
      ::_exit(122);
    }
    ::execv(argv[0], argv.data());
    ::_exit(123);
  }
  Outcome outcome;
  std::thread out_reader;
  if (how.stdout_pipe) {
    ::close(out_pipe[1]);
    out_reader = drain(out_pipe[0], outcome.out);
  }
  ::close(err_pipe[1]);
  std::thread err_reader = drain(err_pipe[0], outcome.err);
  if (how.signal != 0) {
    std::this_thread::sleep_for(how.signal_after);
    ::kill(pid, how.signal);
  }
  // A run that hangs (in an open() that waits for ever, say) fails its case instead of the test.
  int raw = 0;
  bool hung = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::waitpid(pid, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &raw, 0);
      hung = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (out_reader.joinable()) out_reader.join();
  err_reader.join();
  if (hung) outcome.err += "tervanok: hung, killed by the test\n";
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  if (!how.stdout_pipe) outcome.out = read_file(out);
  return outcome;
}

// A copy of the program and its modules, laid out as the build lays them, in a 0755 folder made
// in `folder` (0755 too): the user that privileges are dropped to may not reach the build's own
// (a clone under /root, say). Gives the copy's path.
std::string reachable_program(const fs::path& folder) {
  const fs::path program = TERVANOK_BINARY;
  const fs::path bin = folder / "program" / "bin";
  const fs::path modules = (bin / TERVANOK_MODULE_DIR_FROM_BIN).lexically_normal();
  for (const fs::path& made : {bin, modules}) {
    fs::create_directories(made);
    for (fs::path up = made; up != folder; up = up.parent_path()) {
      fs::permissions(up, fs::perms(0755));
    }
  }
  fs::copy_file(program, bin / program.filename());
  fs::copy(program.parent_path() / TERVANOK_MODULE_DIR_FROM_BIN, modules,
           fs::copy_options::recursive);
  return (bin / program.filename()).string();
}

int lines_in(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// Temporaries that a run left anywhere under `folder`.
std::vector<std::string> temporaries_under(const fs::path& folder) {
  std::vector<std::string> left;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (entry.path().filename().string().rfind(".tervanok-", 0) == 0) {
      left.push_back(entry.path().string());
    }
  }
  return left;
}

// Whether `text` is whole rows of `whole`, from its start: what a log cut off may hold.
bool whole_rows_of(const std::string& text, const std::string& whole) {
  return whole.rfind(text, 0) == 0 && (text.empty() || text.back() == '\n');
}

mode_t mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class OutputTargets : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing::test_temp_path("targets");
    clear();
    fs::create_directories(folder_);
    // Reachable by the user that privileges are dropped to.
    fs::permissions(folder_, fs::perms(0755));
    if (::geteuid() == 0) reachable_ = reachable_program(folder_);
    // What the same run writes to new files: the whole content every case must end with.
    const Outcome reference = run({"--screenshot=" + (folder_ / "ref.png").string(),
                                   "--profile-log=" + (folder_ / "ref.csv").string()});
    ASSERT_EQ(reference.status, 0) << reference.err;
    png_ = read_file(folder_ / "ref.png");
    csv_ = read_file(folder_ / "ref.csv");
    ASSERT_FALSE(png_.empty());
    ASSERT_EQ(lines_in(csv_), 4);  // the header, the entered profile and two batches
    fs::remove(folder_ / "ref.png");
    fs::remove(folder_ / "ref.csv");
  }
  void TearDown() override { clear(); }

  void clear() {
    if (!mounted_.empty()) {
      EXPECT_EQ(std::system(("umount '" + mounted_.string() + "'").c_str()), 0) << mounted_;
    }
    mounted_.clear();
    std::error_code error;
    fs::remove_all(folder_, error);
  }

  // The typical run, to its second batch or (`to_the_end`) to its "Overflow" report.
  Outcome run(std::vector<std::string> options, Launch how = {}, bool to_the_end = false) const {
    how.args = {"--ui=none", "--keys=" + TYPICAL_KEYS};
    if (!to_the_end) how.args.push_back("--stop-after=2");
    how.args.insert(how.args.end(), options.begin(), options.end());
    if (how.as_nobody) how.program = reachable_;
    return launch(how, folder_ / "out");
  }

  // A tmpfs of `bytes` at `where`, or false where this machine lets no test mount one.
  bool mount_tmpfs(const fs::path& where, int bytes) {
    fs::create_directories(where);
    const std::string command = "mount -t tmpfs -o size=" + std::to_string(bytes) +
                                ",mode=0755 tmpfs '" + where.string() + "' 2>/dev/null";
    if (::geteuid() != 0 || std::system(command.c_str()) != 0) return false;
    mounted_ = where;
    return true;
  }

  fs::path folder_;
  fs::path mounted_;
  std::string reachable_;  // as root, the program's copy for the user privileges drop to
  std::string png_;
  std::string csv_;
};

// Which option a case names the file with, and so what the whole file is.
enum class Option { Screenshot, Log };

TEST_F(OutputTargets, EveryKindOfTargetEndsWholeOrUntouched) {
  const bool root = ::geteuid() == 0;
  const std::string old = "old\n";
  enum class After { New, Old, Nothing };
  struct Case {
    const char* name;
    // Makes what the case needs in its own folder; gives the name for the command line.
    std::function<std::string(const fs::path&)> prepare;
    int status;
    const char* said;  // in the one line on standard error; null: no line at all
    After after;       // what `inspect` holds afterwards
    // Where to look, beside the case folder ("" the name given, "out" standard output).
    std::string inspect;
    int mode = -1;  // its permission bits afterwards, where they matter
    bool as_nobody = false;
    bool stdout_pipe = false;
  };
  const auto write = [&old](const fs::path& path, int mode) {
    std::ofstream(path) << old;
    fs::permissions(path, fs::perms(mode));
    return path.string();
  };
  const auto give_to_nobody = [](const fs::path& path) {
    EXPECT_EQ(::chown(path.c_str(), NOBODY, NOBODY), 0) << path;
  };
  // Nobody's file, its mode set again once it is nobody's, since the chown clears set-id bits.
  const auto nobodys = [&](const fs::path& path, int mode) {
    const std::string file = write(path, mode & 0777);
    give_to_nobody(file);
    fs::permissions(file, fs::perms(mode));
    return file;
  };
  // The same in a folder of nobody's, where nobody may replace it.
  const auto nobodys_in_nobodys_folder = [&](const fs::path& folder, const char* name, int mode) {
    give_to_nobody(folder);
    return nobodys(folder / name, mode);
  };
  const std::string long_name(250, 'n');
  const std::vector<Case> cases = {
      {"a new file", [](const fs::path& f) { return (f / "new").string(); }, 0, nullptr, After::New,
       "new", 0640},
      {"an existing file", [&](const fs::path& f) { return write(f / "old", 0664); }, 0, nullptr,
       After::New, "old", 0664},
      {"a 0600 file", [&](const fs::path& f) { return write(f / "private", 0600); }, 0, nullptr,
       After::New, "private", 0600},
      // Its owner's own read-only file: left alone, though the folder would let it be replaced.
      {"a read-only file",
       [&](const fs::path& f) { return nobodys_in_nobodys_folder(f, "kept", 0444); }, 1,
       "Permission denied", After::Old, "kept", 0444, root},
      // Root, whom the system lets write anything, keeps to a read-only file as well.
      {"a read-only file of root's", [&](const fs::path& f) { return write(f / "kept", 0444); }, 1,
       "Permission denied", After::Old, "kept", 0444},
      // The set-id and sticky bits stay with the file where its owner and group stay its own.
      {"a setgid file replaced by root",
       [&](const fs::path& f) { return nobodys(f / "setgid", 02640); }, 0, nullptr, After::New,
       "setgid", 02640},
      {"a setgid file of one's own",
       [&](const fs::path& f) { return nobodys_in_nobodys_folder(f, "setgid", 02640); }, 0, nullptr,
       After::New, "setgid", 02640, root},
      {"a setuid and sticky file of one's own",
       [&](const fs::path& f) { return nobodys_in_nobodys_folder(f, "setuid", 05750); }, 0, nullptr,
       After::New, "setuid", 05750, root},
      // Root's setuid file, writable by all, in a folder of nobody's: nobody's file now, so
      // without the bit.
      {"another's setuid file replaced by the folder's owner",
       [&](const fs::path& f) {
         give_to_nobody(f);
         return write(f / "theirs", 04666);
       },
       0, nullptr, After::New, "theirs", 0666, true},
      {"a symlink to a file elsewhere",
       [&](const fs::path& f) {
         fs::create_directories(f / "elsewhere");
         write(f / "elsewhere" / "real", 0644);
         fs::create_symlink("elsewhere/real", f / "link");
         return (f / "link").string();
       },
       0, nullptr, After::New, "elsewhere/real", 0644},
      {"a dangling symlink",
       [](const fs::path& f) {
         fs::create_symlink("named", f / "dangling");
         return (f / "dangling").string();
       },
       0, nullptr, After::New, "named", 0640},
      {"a link loop",
       [](const fs::path& f) {
         fs::create_symlink("loop-b", f / "loop-a");
         fs::create_symlink("loop-a", f / "loop-b");
         return (f / "loop-a").string();
       },
       1, "Too many levels of symbolic links", After::Nothing, ""},
      {"/dev/stdout into a file", [](const fs::path&) { return std::string("/dev/stdout"); }, 0,
       nullptr, After::New, "out"},
      {"/dev/stdout into a pipe", [](const fs::path&) { return std::string("/dev/stdout"); }, 0,
       nullptr, After::New, "out", -1, false, true},
      {"/dev/null", [](const fs::path&) { return std::string("/dev/null"); }, 0, nullptr,
       After::Nothing, ""},
      {"/dev/full", [](const fs::path&) { return std::string("/dev/full"); }, 1,
       "No space left on device", After::Nothing, ""},
      {"a FIFO without a reader",
       [](const fs::path& f) {
         ::mkfifo((f / "fifo").c_str(), 0644);
         return (f / "fifo").string();
       },
       1, "no program is reading from it", After::Nothing, ""},
      {"a FIFO with a reader", [](const fs::path& f) { return (f / "read-fifo").string(); }, 0,
       nullptr, After::New, "fifo-data"},
      {"a folder", [](const fs::path& f) { return f.string(); }, 1, "Is a directory",
       After::Nothing, ""},
      {"a missing folder", [](const fs::path& f) { return (f / "gone" / "file").string(); }, 1,
       "No such file or directory", After::Nothing, "gone"},
      // Another user's file in a sticky folder may not be replaced, however writable it is.
      {"another user's file in a sticky folder",
       [&](const fs::path& f) {
         fs::permissions(f, fs::perms(01777));
         return write(f / "theirs", 0666);
       },
       1, "sticky folder", After::Old, "theirs", 0666, true},
      {"a 250-character name", [&](const fs::path& f) { return (f / long_name).string(); }, 0,
       nullptr, After::New, long_name, 0640},
  };

  int tried = 0;
  int held = 0;
  for (const Case& c : cases) {
    for (const Option option : {Option::Screenshot, Option::Log}) {
      const bool log = option == Option::Log;
      const std::string label = std::string(c.name) + (log ? " (log)" : " (screenshot)");
      if (c.as_nobody && !root) {
        std::cout << "not tried, for want of root to become another user: " << label << '\n';
        continue;
      }
      const fs::path place = folder_ / (log ? "case-log" : "case-shot");
      fs::remove_all(place);
      fs::create_directories(place);
      fs::permissions(place, fs::perms(0755));
      const std::string path = c.prepare(place);
      // A device is only ever named in a /dev of the run's own, never the machine's.
      const bool device = path.rfind("/dev/", 0) == 0;
      if (device && !testing::private_dev_refused().empty()) {
        std::cout << "not tried, for want of a private /dev (" << testing::private_dev_refused()
                  << "): " << label << '\n';
        continue;
      }
      ++tried;
      // A reader that is there before the program, and reads what it wrote once it is gone.
      int fifo_reader = -1;
      if (c.inspect == "fifo-data") {
        ::mkfifo(path.c_str(), 0644);
        fifo_reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
      }
      Launch how;
      how.as_nobody = c.as_nobody;
      how.stdout_pipe = c.stdout_pipe;
      how.private_dev = device;
      const Outcome result = run({(log ? "--profile-log=" : "--screenshot=") + path}, how);
      std::string content;
      if (fifo_reader >= 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(fifo_reader, buffer, sizeof buffer)) > 0;) {
          content.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fifo_reader);
      }
      const fs::path inspected = place / c.inspect;
      if (c.inspect == "out") content = result.out;
      if (c.inspect != "out" && c.inspect != "fifo-data" && !c.inspect.empty()) {
        content = read_file(inspected);
      }
      const std::string& whole = log ? csv_ : png_;
      bool ok = true;
      const auto expect = [&](bool condition, const std::string& what) {
        if (!condition) {
          ADD_FAILURE() << label << ": " << what << "\n  stderr: " << result.err;
          ok = false;
        }
      };
      expect(result.status == c.status, "status " + std::to_string(result.status));
      if (c.said == nullptr) {
        expect(result.err.empty(), "a line on standard error");
      } else {
        expect(lines_in(result.err) == 1 && result.err.rfind("tervanok: ", 0) == 0 &&
                   result.err.find(c.said) != std::string::npos &&
                   result.err.find(path) != std::string::npos,
               std::string("the line naming the file and saying '") + c.said + "'");
      }
      switch (c.after) {
        case After::New:
          expect(content == whole, "the whole new file");
          break;
        case After::Old:
          expect(content == old, "the old content");
          break;
        case After::Nothing:
          if (!c.inspect.empty()) expect(!fs::exists(inspected), "nothing made");
          break;
      }
      if (c.mode >= 0) {
        expect(mode_of(inspected) == mode_t(c.mode), "mode " + std::to_string(mode_of(inspected)));
      }
      expect(temporaries_under(place).empty(), "a temporary left behind");
      // The link itself stays a link, whatever its target became.
      if (std::string(c.name).find("link") != std::string::npos) {
        expect(fs::is_symlink(path), "the link kept as a link");
      }
      held += ok ? 1 : 0;
    }
  }

  // Two options that lead to one file: a bad command line, and nothing is touched.
  const fs::path place = folder_ / "case-both";
  fs::create_directories(place);
  write(place / "both", 0644);
  fs::create_symlink("both", place / "alias");
  for (const std::string& other : {(place / "both").string(), (place / "alias").string()}) {
    ++tried;
    const Outcome result =
        run({"--screenshot=" + (place / "both").string(), "--profile-log=" + other});
    const bool ok = result.status == 2 && lines_in(result.err) == 1 &&
                    result.err.find("name the same file") != std::string::npos &&
                    result.err.find("--help") != std::string::npos &&
                    read_file(place / "both") == old && temporaries_under(place).empty();
    EXPECT_TRUE(ok) << other << ": " << result.status << " " << result.err;
    held += ok ? 1 : 0;
  }
  // The null device takes any number of outputs.
  if (testing::private_dev_refused().empty()) {
    ++tried;
    Launch in_private;
    in_private.private_dev = true;
    const Outcome result = run({"--screenshot=/dev/null", "--profile-log=/dev/null"}, in_private);
    EXPECT_EQ(result.status, 0) << result.err;
    held += result.status == 0 ? 1 : 0;
  }
  std::cout << "output targets: " << tried << " cases tried, " << held << " held\n";
  if (!testing::private_dev_refused().empty()) {
    GTEST_SKIP() << "the cases of /dev were not tried: " << testing::private_dev_refused();
  }
}

// A full disk at several fill levels and `ulimit -f` at several sizes, for each option, over the
// whole run: the run ends with its line and status 1, and the file is its old self or, for the
// log, whole rows.
TEST_F(OutputTargets, AFullDiskOrAFileLimitLeavesTheOldFileOrWholeRows) {
  const fs::path png_file = folder_ / "full.png";
  const fs::path csv_file = folder_ / "full.csv";
  const Outcome reference =
      run({"--screenshot=" + png_file.string(), "--profile-log=" + csv_file.string()}, {}, true);
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::string full_png = read_file(png_file);
  const std::string full_csv = read_file(csv_file);
  ASSERT_EQ(lines_in(full_csv), 34);
  fs::remove(png_file);
  fs::remove(csv_file);

  const std::string old = "old\n";
  int tried = 0;
  int held = 0;
  // Runs the whole run into `file`, which holds `old`, and checks what it leaves; gives its status.
  const auto try_case = [&](const std::string& label, Option option, const fs::path& file,
                            const Launch& how, const char* fault) {
    const bool log = option == Option::Log;
    const std::string& whole = log ? full_csv : full_png;
    const Outcome result =
        run({(log ? "--profile-log=" : "--screenshot=") + file.string()}, how, true);
    ++tried;
    const std::string content = read_file(file);
    bool ok = true;
    if (result.status == 0) {
      ok = content == whole && result.err.empty();
    } else {
      ok = result.status == 1 && lines_in(result.err) == 1 &&
           result.err.find(file.string()) != std::string::npos &&
           result.err.find(fault) != std::string::npos &&
           (content == old || (log && !content.empty() && whole_rows_of(content, whole)));
    }
    ok = ok && temporaries_under(file.parent_path()).empty();
    EXPECT_TRUE(ok) << label << (log ? " (log)" : " (screenshot)") << ": status " << result.status
                    << " " << result.err << content.size() << " bytes";
    held += ok ? 1 : 0;
    return result.status;
  };

  // The file limit at sizes from nothing to more than the whole file, through the exact fit.
  for (const Option option : {Option::Screenshot, Option::Log}) {
    const rlim_t size = (option == Option::Log ? full_csv : full_png).size();
    const fs::path place = folder_ / "limit";
    fs::create_directories(place);
    for (const rlim_t limit : {rlim_t(0), rlim_t(100), rlim_t(650), rlim_t(900), rlim_t(1400),
                               rlim_t(5000), rlim_t(20000), size - 1, size, size + 1000}) {
      std::ofstream(place / "file") << old;
      Launch how;
      how.file_limit = limit;
      const int status =
          try_case("limit " + std::to_string(limit), option, place / "file", how, "File too large");
      EXPECT_EQ(status, limit < size ? 1 : 0) << "limit " << limit << " of " << size;
    }
  }

  // A tmpfs of 24 pages, its filler leaving from none to half of them free.
  const fs::path disk = folder_ / "disk";
  if (!mount_tmpfs(disk, 24 * 4096)) {
    std::cout << "not tried: a full tmpfs (this machine lets no test mount one)\n";
  } else {
    for (const Option option : {Option::Screenshot, Option::Log}) {
      for (const int free_pages : {0, 1, 2, 4, 6, 8, 10, 12}) {
        for (const auto& entry : fs::directory_iterator(disk)) fs::remove_all(entry.path());
        const fs::path file = disk / "file";
        std::ofstream(file) << old;
        // Fill what is left, then give back the pages the case leaves free.
        const std::string filler = (disk / "filler").string();
        ASSERT_EQ(
            std::system(("dd if=/dev/zero of='" + filler + "' bs=4096 2>/dev/null; truncate -s -" +
                         std::to_string(free_pages * 4096) + " '" + filler + "'")
                            .c_str()),
            0)
            << "the filler of " << disk;
        try_case(std::to_string(free_pages) + " pages free", option, file, Launch{},
                 "No space left on device");
      }
    }
  }
  std::cout << "write faults: " << tried << " cases tried, " << held << " held\n";
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TERVANOK_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TERVANOK_TEST_ASAN 1
#endif

// Memory that runs out says what it was for, and the old file stays.
TEST_F(OutputTargets, MemoryRunningOutNamesWhatItWasFor) {
#ifdef TERVANOK_TEST_ASAN
  GTEST_SKIP() << "the address sanitizer keeps more address space than any limit here allows";
#endif
  const fs::path file = folder_ / "big.png";
  Launch how;
  how.address_limit = rlim_t(64) << 20;
  const Outcome plain = run({"--screenshot=" + file.string()}, how);
  if (plain.status != 0) GTEST_SKIP() << "a plain run needs more than 64 MB here: " << plain.err;
  std::ofstream(file) << "old\n";
  const Outcome big = run({"--screenshot=" + file.string(), "--screenshot-scale=16"}, how);
  EXPECT_EQ(big.status, 1);
  EXPECT_EQ(big.err, "tervanok: out of memory for the screenshot of 5120 x 3840 pixels\n");
  EXPECT_EQ(read_file(file), "old\n");
  EXPECT_TRUE(temporaries_under(folder_).empty());
}

// SIGTERM and SIGKILL at moments drawn from a fixed seed, from before the first row to after the
// run's end: the log is its old self or whole rows, the picture old or whole (after a TERM, of
// the screen where the run stopped), nothing else left.
TEST_F(OutputTargets, SignalsAtAnyMomentLeaveWholeFilesOnly) {
  // The same run to its "Overflow" end, slowed to take about half a second.
  const fs::path log_file = folder_ / "run.csv";
  const fs::path shot_file = folder_ / "run.png";
  const std::vector<std::string> args = {"--ui=none", "--keys=" + TYPICAL_KEYS, "--pace=250000",
                                         "--profile-log=" + log_file.string(),
                                         "--screenshot=" + shot_file.string()};
  Launch whole_run;
  whole_run.args = args;
  const Outcome reference = launch(whole_run, folder_ / "out");
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::string whole_log = read_file(log_file);
  const std::string whole_shot = read_file(shot_file);
  ASSERT_EQ(lines_in(whole_log), 34);

  std::mt19937 draw(13);
  std::uniform_int_distribution<int> moment(0, 600000);  // microseconds
  const std::string old = "old\n";
  int tried = 0;
  int held = 0;
  for (const int signal : {SIGTERM, SIGKILL}) {
    for (int i = 0; i < 12; ++i) {
      std::ofstream(log_file) << old;
      std::ofstream(shot_file) << old;
      Launch how = whole_run;
      how.signal = signal;
      how.signal_after = std::chrono::microseconds(moment(draw));
      const Outcome result = launch(how, folder_ / "out");
      ++tried;
      const std::string log = read_file(log_file);
      const std::string shot = read_file(shot_file);
      const bool ended = result.status == 0;
      // SIGKILL cannot be held back, and a file cannot be renamed over another without a name:
      // in the instant between giving the finished temporary its name and the rename, a kill
      // leaves it. Then it holds the whole new file, already synced, and the target its old
      // content. Anything else left is a fault; what is left is cleared for the next case.
      bool left_only_whole = true;
      for (const std::string& left : temporaries_under(folder_)) {
        const std::string content = read_file(left);
        left_only_whole =
            left_only_whole && signal == SIGKILL &&
            (content == whole_shot || (!content.empty() && whole_rows_of(content, whole_log)));
        fs::remove(left);
      }
      // A caught signal ends the run as any end does: the picture is of where it had come to.
      const bool caught_whole = signal == SIGTERM && testing::read_png(shot, true).width == 320;
      const bool ok = (ended || result.status == 128 + signal) &&
                      (log == old || (!log.empty() && whole_rows_of(log, whole_log))) &&
                      (shot == old || shot == whole_shot || caught_whole) &&
                      (!ended || log == whole_log) && left_only_whole;
      EXPECT_TRUE(ok) << "signal " << signal << " after " << how.signal_after.count()
                      << " us: status " << result.status << ", log of " << log.size()
                      << " bytes, picture of " << shot.size() << " bytes";
      held += ok ? 1 : 0;
    }
  }
  std::cout << "signals: " << tried << " cases tried, " << held << " held\n";
}

}  // namespace
}  // namespace tervanok
