// The PNG of --screenshot, as the native program makes it: its encoder found before the run, the
// file made after it.
#include "app/native/screenshot_file.hpp"

#include <new>
#include <stdexcept>
#include <string>

#include "app/native/module.hpp"
#include "console/screen_image.hpp"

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

std::string screenshot_png(const Screen& screen, int scale) {
  std::string why;
  const Encode encode = png_encoder(why);
  if (encode == nullptr) throw std::runtime_error(why);
  const Image shown = render_screen(screen);
  try {
    const Image scaled = scale_to_display(shown, scale);
    std::string bytes;
    encode(&scaled, &bytes);
    return bytes;
  } catch (const std::bad_alloc&) {
    const int width = shown.width * scale;
    throw std::runtime_error("out of memory for the screenshot of " + std::to_string(width) +
                             " x " + std::to_string(width * 3 / 4) + " pixels");
  }
}

}  // namespace tervanok
