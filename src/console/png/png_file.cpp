// Pictures as PNG files, through libpng: paletted where the colours fit, else RGB.
#include "console/png/png_file.hpp"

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

// The picture's colours in the order they first appear, and each pixel as its index: the screen
// has 16 colours at most, so a palette makes the file smaller and quicker to write than RGB.
// Empty when there are more than a palette holds.
struct Indexed {
  std::vector<std::uint32_t> palette;
  std::vector<png_color> colours;  // the palette as libpng takes it
  std::vector<png_byte> pixels;
  int depth = 8;  // bits a pixel: 1, 2, 4 or 8, the fewest that number every colour
};

Indexed index_colours(const Image& image) {
  Indexed indexed;
  indexed.pixels.reserve(image.rgb.size());
  std::uint32_t last = 0;
  png_byte last_index = 0;
  for (const std::uint32_t rgb : image.rgb) {
    // Runs of one colour are the rule in a screen, so the last colour is tried first.
    if (indexed.palette.empty() || rgb != last) {
      std::size_t i = 0;
      while (i < indexed.palette.size() && indexed.palette[i] != rgb) ++i;
      if (i == indexed.palette.size()) {
        if (i == PNG_MAX_PALETTE_LENGTH) return {};
        indexed.palette.push_back(rgb);
      }
      last = rgb;
      last_index = static_cast<png_byte>(i);
    }
    indexed.pixels.push_back(last_index);
  }
  while (indexed.depth > 1 && indexed.palette.size() <= (std::size_t{1} << (indexed.depth / 2))) {
    indexed.depth /= 2;
  }
  for (const std::uint32_t rgb : indexed.palette) {
    indexed.colours.push_back({static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                               static_cast<png_byte>(rgb)});
  }
  return indexed;
}

// Everything that calls into libpng, with nothing here that a longjmp would have to destroy:
// the row buffer and the indexed pixels belong to the caller. False when libpng reported an error.
bool write_picture(PngWriter& writer, Output& out, const Image& image, const Indexed& indexed,
                   png_bytep row) {
  if (setjmp(png_jmpbuf(writer.png)) != 0) return false;
  png_set_write_fn(writer.png, &out, append_bytes, no_flush);
  const bool paletted = !indexed.palette.empty();
  png_set_IHDR(writer.png, writer.info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), paletted ? indexed.depth : 8,
               paletted ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (paletted) {
    png_set_PLTE(writer.png, writer.info, indexed.colours.data(),
                 static_cast<int>(indexed.colours.size()));
    // Indices gain nothing from prediction; without it the encoder has less to try.
    png_set_filter(writer.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  }
  png_write_info(writer.png, writer.info);
  // One index a byte; libpng packs them into the depth.
  if (paletted) png_set_packing(writer.png);
  const auto width = static_cast<std::size_t>(image.width);
  for (int y = 0; y < image.height; ++y) {
    if (paletted) {
      png_write_row(writer.png, indexed.pixels.data() + static_cast<std::size_t>(y) * width);
      continue;
    }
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
  const Indexed indexed = index_colours(image);
  std::vector<png_byte> row(indexed.palette.empty()
                                ? static_cast<std::size_t>(image.width > 0 ? image.width : 0) * 3
                                : 0);
  if (!write_picture(writer, out, image, indexed, row.data())) {
    if (writer.out_of_memory) throw std::bad_alloc();
    throw std::runtime_error(std::string("PNG: ") + writer.message);
  }
  return bytes;
}

}  // namespace tervanok
