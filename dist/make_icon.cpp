// Makes the menu icons from a screenshot of the program's own plot: a square cut from the plot,
// shrunk to each size a desktop asks for.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // three bytes a pixel, row by row from the top
};

bool read_picture(const char* path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

bool write_picture(const std::string& path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
}

// The screen's pixels are twice as tall as wide on the old display: a square on it is `side`
// pixels wide and side * 5 / 6 rows high. Each pixel of the icon averages the screen pixels it
// covers, so that a one-pixel trace still shows as a softer line at 16 x 16.
Picture shrink(const Picture& screen, int left, int top, int side, int size) {
  const int rows = side * 5 / 6;
  Picture icon{size, size, std::vector<unsigned char>(static_cast<std::size_t>(size * size * 3))};
  for (int y = 0; y < size; ++y) {
    const int y0 = top + y * rows / size;
    const int y1 = std::max(y0 + 1, top + (y + 1) * rows / size);
    for (int x = 0; x < size; ++x) {
      const int x0 = left + x * side / size;
      const int x1 = std::max(x0 + 1, left + (x + 1) * side / size);
      for (int c = 0; c < 3; ++c) {
        long sum = 0;
        for (int sy = y0; sy < y1; ++sy) {
          for (int sx = x0; sx < x1; ++sx) {
            sum += screen.rgb[static_cast<std::size_t>((sy * screen.width + sx) * 3 + c)];
          }
        }
        const long count = static_cast<long>(y1 - y0) * (x1 - x0);
        icon.rgb[static_cast<std::size_t>((y * size + x) * 3 + c)] =
            static_cast<unsigned char>((sum + count / 2) / count);
      }
    }
  }
  // Averaging dims thin lines on black; the brightest pixel is brought back to full strength and
  // the rest lifted with it, so that a small icon reads as the plot and not as a dark square.
  const int brightest = *std::max_element(icon.rgb.begin(), icon.rgb.end());
  if (brightest > 0) {
    for (unsigned char& value : icon.rgb) {
      value = static_cast<unsigned char>(
          std::lround(255.0 * std::pow(static_cast<double>(value) / brightest, 0.7)));
    }
  }
  return icon;
}

}  // namespace

// make_icon SCREENSHOT.png OUTPUT_PREFIX SIZE... writes OUTPUT_PREFIX<SIZE>.png for each size.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: make_icon SCREENSHOT.png OUTPUT_PREFIX SIZE...\n");
    return 2;
  }
  Picture screen;
  if (!read_picture(argv[1], screen) || screen.width != 320 || screen.height != 200) {
    std::fprintf(stderr, "make_icon: %s is not a 320 x 200 screenshot\n", argv[1]);
    return 1;
  }
  // The middle of the plot, its whole height: the hot middle and the traces spreading from it.
  const int side = screen.height * 6 / 5;
  const int left = (screen.width - side) / 2;
  const int top = 0;
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 8 || size > 512) {
      std::fprintf(stderr, "make_icon: no icon of size %s\n", argv[i]);
      return 2;
    }
    const std::string path = std::string(argv[2]) + argv[i] + ".png";
    if (!write_picture(path, shrink(screen, left, top, side, size))) {
      std::fprintf(stderr, "make_icon: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
