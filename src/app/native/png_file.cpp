// Pictures as PNG files, through libpng.
#include "app/native/png_file.hpp"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace tervanok {

namespace {

// libpng is C: an error inside it may leave only by its own longjmp, never by a C++ exception
// through its frames. The error handler keeps the message here and jumps back to the setjmp in
// write_picture, and encode_png turns it into our error once libpng is behind it.
struct PngWriter {
  char message[256] = "";
  bool out_of_memory = false;
  png_structp png = nullptr;
  png_infop info = nullptr;
  PngWriter();
  ~PngWriter() { png_destroy_write_struct(&png, &info); }
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
};

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
  auto* writer = static_cast<PngWriter*>(png_get_error_ptr(png));
  std::strncpy(writer->message, message, sizeof writer->message - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

PngWriter::PngWriter()
    : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning)),
      info(png ? png_create_info_struct(png) : nullptr) {
  if (!png || !info) throw std::runtime_error("PNG: out of memory");
}

struct Output {
  PngWriter* writer;
  std::string* bytes;
};

// Called by libpng, so nothing may be thrown from here: a failed append becomes libpng's error.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Output*>(png_get_io_ptr(png));
  try {
    out->bytes->append(reinterpret_cast<const char*>(data), length);
    return;
  } catch (const std::bad_alloc&) {
    out->writer->out_of_memory = true;
  }
  png_error(png, "out of memory");
}

void no_flush(png_structp) {}

// Everything that calls into libpng, with nothing here that a longjmp would have to destroy:
// the row buffer belongs to the caller. False when libpng reported an error.
bool write_picture(PngWriter& writer, Output& out, const Image& image, png_bytep row) {
  if (setjmp(png_jmpbuf(writer.png)) != 0) return false;
  png_set_write_fn(writer.png, &out, append_bytes, no_flush);
  png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer.png, writer.info);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t rgb = image.at(x, y);
      const auto i = static_cast<std::size_t>(x) * 3;
      row[i] = static_cast<png_byte>(rgb >> 16);
      row[i + 1] = static_cast<png_byte>(rgb >> 8);
      row[i + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(writer.png, row);
  }
  png_write_end(writer.png, writer.info);
  return true;
}

}  // namespace

std::string encode_png(const Image& image) {
  std::string bytes;
  PngWriter writer;
  Output out{&writer, &bytes};
  std::vector<png_byte> row(static_cast<std::size_t>(image.width > 0 ? image.width : 0) * 3);
  if (!write_picture(writer, out, image, row.data())) {
    if (writer.out_of_memory) throw std::bad_alloc();
    throw std::runtime_error(std::string("PNG: ") + writer.message);
  }
  return bytes;
}

}  // namespace tervanok
