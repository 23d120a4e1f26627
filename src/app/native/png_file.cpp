// Pictures as PNG files, through libpng.
#include "app/native/png_file.hpp"

#include <png.h>

#include <stdexcept>
#include <vector>

namespace tervanok {

namespace {

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void no_flush(png_structp) {}

[[noreturn]] void on_error(png_structp, png_const_charp message) {
  throw std::runtime_error(std::string("PNG: ") + message);
}

void on_warning(png_structp, png_const_charp) {}

// The libpng write structures, freed on every path out.
struct PngWriter {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  PngWriter() {
    if (!png || !info) throw std::runtime_error("PNG: out of memory");
  }
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
};

}  // namespace

std::string encode_png(const Image& image) {
  std::string out;
  PngWriter writer;
  png_set_write_fn(writer.png, &out, append_bytes, no_flush);
  png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer.png, writer.info);
  std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t rgb = image.at(x, y);
      const auto i = static_cast<std::size_t>(x) * 3;
      row[i] = static_cast<png_byte>(rgb >> 16);
      row[i + 1] = static_cast<png_byte>(rgb >> 8);
      row[i + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(writer.png, row.data());
  }
  png_write_end(writer.png, writer.info);
  return out;
}

}  // namespace tervanok
