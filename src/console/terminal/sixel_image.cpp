// The graphics screen as one sixel image, pixel for pixel, through libsixel.
#include "console/terminal/sixel_image.hpp"

#include <sixel.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/terminal/drawing_choice.hpp"

namespace tervanok {

namespace {

int append_bytes(char* data, int size, void* target) {
  static_cast<std::string*>(target)->append(data, static_cast<std::size_t>(size));
  return 0;
}

struct DitherRelease {
  void operator()(sixel_dither_t* dither) const { sixel_dither_unref(dither); }
};
struct OutputRelease {
  void operator()(sixel_output_t* output) const { sixel_output_unref(output); }
};

}  // namespace

std::string encode_sixel(const Screen& screen, int wanted_scale) {
  const int scale = std::clamp(wanted_scale, 1, MAX_IMAGE_SCALE);
  const int width = Screen::WIDTH * scale;
  const int height = Screen::HEIGHT * scale;
  // The attributes are the image's palette indices, so no colour is ever quantised.
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      pixels[static_cast<std::size_t>(y * width + x)] = screen.pixel(x / scale, y / scale);
    }
  }
  std::array<unsigned char, 3 * 4> palette{};
  for (std::size_t attribute = 0; attribute < 4; ++attribute) {
    const std::uint32_t rgb =
        CONSOLE_RGB[static_cast<std::size_t>(screen.palette(static_cast<int>(attribute)))];
    palette[3 * attribute] = static_cast<unsigned char>(rgb >> 16);
    palette[3 * attribute + 1] = static_cast<unsigned char>(rgb >> 8);
    palette[3 * attribute + 2] = static_cast<unsigned char>(rgb);
  }

  std::string bytes;
  sixel_dither_t* raw_dither = nullptr;
  sixel_output_t* raw_output = nullptr;
  if (SIXEL_FAILED(sixel_dither_new(&raw_dither, 4, nullptr))) return {};
  const std::unique_ptr<sixel_dither_t, DitherRelease> dither(raw_dither);
  if (SIXEL_FAILED(sixel_output_new(&raw_output, append_bytes, &bytes, nullptr))) return {};
  const std::unique_ptr<sixel_output_t, OutputRelease> output(raw_output);
  sixel_dither_set_palette(dither.get(), palette.data());
  sixel_dither_set_pixelformat(dither.get(), SIXEL_PIXELFORMAT_PAL8);
  sixel_output_set_encode_policy(output.get(), SIXEL_ENCODEPOLICY_SIZE);
  if (SIXEL_FAILED(sixel_encode(pixels.data(), width, height, 8, dither.get(), output.get()))) {
    return {};
  }
  return bytes;
}

}  // namespace tervanok
