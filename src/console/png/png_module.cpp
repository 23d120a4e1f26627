// Pictures as PNG as a module of their own, opened only when a run writes a screenshot, so that
// libpng and zlib stay out of every other run.
#include <string>

#include "console/png/png_file.hpp"

// The PNG file of the picture, whole. What encoding throws reaches the program as it is.
extern "C" __attribute__((visibility("default"))) void tervanok_encode_png(
    const tervanok::Image* image, std::string* bytes) {
  *bytes = tervanok::encode_png(*image);
}
