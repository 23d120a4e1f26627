// A small file named on the command line (@FILE), read whole before the run starts.
#include "app/input_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/quoted.hpp"
namespace tervanok {

namespace {

constexpr std::size_t MAX_INPUT_BYTES = std::size_t{16} << 20;

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::optional<std::string> read_input_file(const std::string& path, std::string& why) {
  const auto fault = [&](const char* what) {
    why = "cannot read " + quoted_input(path) + ": " + what;
    return std::nullopt;
  };
  const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
  if (!file) return fault(std::strerror(errno));
  std::string text;
  char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    text.append(buffer, got);
    if (text.size() > MAX_INPUT_BYTES) return fault("it is longer than 16 MiB");
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) return fault(std::strerror(errno));
  return text;
}

}  // namespace tervanok
