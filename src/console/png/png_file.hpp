// Pictures as PNG files.
#pragma once

#include <string>

#include "console/screen_image.hpp"

namespace tervanok {

// The picture as the bytes of a PNG file: paletted (1 to 8 bits a pixel) when it has at most 256
// colours, as every screen has, else 8-bit RGB.
std::string encode_png(const Image& image);

}  // namespace tervanok
