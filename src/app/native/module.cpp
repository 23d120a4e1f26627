// Parts of the program that live in modules of their own, opened when a run uses them.
#include "app/native/module.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace tervanok {

namespace {

// The program's module folder. It is found from where the program itself lies, as the installed
// tree and the build tree both place it (TERVANOK_MODULE_DIR_FROM_BIN from the program's folder),
// never from the environment or the working folder, so that nothing outside can choose the code
// that runs; where the program cannot see itself, the folder it was installed to.
std::string module_folder() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length > 0) {
    const std::string program(self, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    if (slash != std::string::npos) {
      return program.substr(0, slash + 1) + TERVANOK_MODULE_DIR_FROM_BIN;
    }
  }
  return TERVANOK_MODULE_DIR;
}

}  // namespace

void* module_entry(const char* file, const char* entry, std::string& why) {
  const std::string path = module_folder() + "/" + file;
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    why = std::string("tervanok: cannot open ") + (reason != nullptr ? reason : path.c_str());
    return nullptr;
  }
  void* address = dlsym(module, entry);
  if (address == nullptr) why = "tervanok: " + path + " has no " + entry;
  return address;
}

std::unique_ptr<Frontend> start_frontend_module(const char* file, const char* entry,
                                                const FrontendStart& start, std::string& why) {
  using Entry = Frontend* (*)(std::string*, const FrontendStart*);
  const auto begin = reinterpret_cast<Entry>(module_entry(file, entry, why));
  if (begin == nullptr) return nullptr;
  return std::unique_ptr<Frontend>(begin(&why, &start));
}

}  // namespace tervanok
