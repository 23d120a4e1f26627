// The PNG of --screenshot, as the native program makes it: its encoder found before the run, the
// file made after it.
#include "app/native/screenshot_file.hpp"

#include <stdexcept>

#include "app/native/module.hpp"

namespace tervanok {

namespace {

// libpng lives in a module opened only here, so that a run without a screenshot loads neither it
// nor zlib.
constexpr const char* PNG_MODULE = "tervanok-png.so";

using Encode = void (*)(const Image*, std::string*);

Encode png_encoder(std::string& why) {
  return reinterpret_cast<Encode>(module_entry(PNG_MODULE, "tervanok_encode_png", why));
}

}  // namespace

std::string screenshot_unavailable() {
  std::string why;
  png_encoder(why);
  return why;
}

std::string encode_screenshot(const Image& image) {
  std::string why;
  const Encode encode = png_encoder(why);
  if (encode == nullptr) throw std::runtime_error(why);
  std::string bytes;
  encode(&image, &bytes);
  return bytes;
}

}  // namespace tervanok
