// Makes the menu icons, each drawn for its own size by the program's icon drawing.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/window/window_icon.hpp"

namespace {

bool write_icon(const std::string& path, int size) {
  const std::vector<std::uint32_t> pixels = tervanok::draw_icon(size);
  std::vector<unsigned char> rgba;
  rgba.reserve(pixels.size() * 4);
  for (const std::uint32_t pixel : pixels) {
    for (const int shift : {16, 8, 0, 24})
      rgba.push_back(static_cast<unsigned char>(pixel >> shift));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

// make_icon OUTPUT_PREFIX SIZE... writes OUTPUT_PREFIX<SIZE>.png for each size.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icon OUTPUT_PREFIX SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 512) {
      std::fprintf(stderr, "make_icon: no icon of size %s\n", argv[i]);
      return 2;
    }
    const std::string path = std::string(argv[1]) + argv[i] + ".png";
    if (!write_icon(path, size)) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
