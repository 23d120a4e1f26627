// A place of the running test's own in the system's temporary folder, for tests that make files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tervanok::testing {

// Named for the prefix, the process and the running test, so that tests run at once never share
// a place however the suite is split into processes.
inline std::filesystem::path test_temp_path(const std::string& prefix) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::temp_directory_path() /
         ("tervanok-" + prefix + "-" + std::to_string(::getpid()) + "-" +
          (test != nullptr ? test->name() : ""));
}

// That place as a folder: empty when made (whatever an earlier run left there is gone) and gone,
// with all it holds, when done.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix) : path_(test_temp_path(prefix)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace tervanok::testing
