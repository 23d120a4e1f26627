// Reads a PNG file back into a picture, for tests of what the program wrote.
#pragma once

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/screen_image.hpp"

namespace tervanok::testing {

// The picture in the file, or in the bytes of one; width 0 when it cannot be read.
inline Image read_png(const std::string& path, bool from_bytes = false) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!(from_bytes ? png_image_begin_read_from_memory(&png, path.data(), path.size())
                   : png_image_begin_read_from_file(&png, path.c_str()))) {
    return Image{};
  }
  png.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return Image{};
  Image image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    image.rgb.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                        bytes[i + 2]);
  }
  return image;
}

}  // namespace tervanok::testing
