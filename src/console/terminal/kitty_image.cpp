// The graphics screen as one image of the kitty graphics protocol: a PNG, pixel for pixel.
#include "console/terminal/kitty_image.hpp"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "console/png/png_file.hpp"
#include "console/screen_image.hpp"
#include "console/terminal/drawing_choice.hpp"

namespace tervanok {

namespace {

// The protocol takes at most this many characters of base64 in one escape sequence.
constexpr std::size_t CHUNK = 4096;

std::string base64(std::string_view bytes) {
  constexpr std::string_view DIGITS =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8U | (k < left ? static_cast<unsigned char>(bytes[i + k]) : 0U);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= left ? DIGITS[group >> (18 - 6 * k) & 0x3FU] : '=';
    }
  }
  return out;
}

// Every pixel a square of `scale` x `scale`: the terminal's pixels are square, as the image is
// meant to be seen pixel for pixel.
Image scaled(const Image& image, int scale) {
  Image out{image.width * scale, image.height * scale, {}};
  out.rgb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      out.rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
              static_cast<std::size_t>(x)] = image.at(x / scale, y / scale);
    }
  }
  return out;
}

}  // namespace

std::string encode_kitty(const Screen& screen, int wanted_scale) {
  const int scale = std::clamp(wanted_scale, 1, MAX_IMAGE_SCALE);
  std::string png;
  try {
    png = encode_png(scaled(render_screen(screen), scale));
  } catch (const std::exception&) {
    return {};
  }
  const std::string data = base64(png);
  // The keys go with the first chunk only; the terminal is asked to answer nothing.
  std::string out;
  for (std::size_t at = 0; at < data.size(); at += CHUNK) {
    const bool last = at + CHUNK >= data.size();
    out += at == 0 ? "\x1b_Ga=T,f=100,i=1,p=1,C=1,q=2," : "\x1b_Gq=2,";
    out += last ? "m=0;" : "m=1;";
    out.append(data, at, CHUNK);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace tervanok
