// Pictures as PNG files.
#pragma once

#include <string>

#include "console/screen_image.hpp"

namespace tervanok {

// The picture as the bytes of an 8-bit RGB PNG file.
std::string encode_png(const Image& image);

}  // namespace tervanok
