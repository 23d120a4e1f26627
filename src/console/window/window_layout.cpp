// Where everything goes in the window: the emulated screen at the 4:3 shape of the old display,
// and around it, at one size of text, the scales, the faces, the status line and its buttons.
#include "console/window/window_layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tervanok {

namespace {

// The horizontal scale that comes nearest to 4:3 at a vertical scale, nearness measured as a
// ratio, so that 20 % too wide and 20 % too narrow weigh the same.
int nearest_scale_x(int image_width, int image_height, int scale_y) {
  const double exact = 4.0 / 3.0 * image_height * scale_y / image_width;
  const int below = std::max(1, static_cast<int>(std::floor(exact)));
  const int above = below + 1;
  return exact * exact > static_cast<double>(below) * above ? above : below;
}

// The widest label of the temperature scale, "900" and its degree sign.
constexpr int SCALE_CHARACTERS = 4;

// The status line's rows, from the top of the first to the foot of the last.
int status_rows_height(const WindowLayout& layout) {
  return (layout.status_rows - 1) * layout.text.line_pitch() + layout.text.cell_height();
}

// The height of the largest 4:3 picture in a room, a whole number of thirds so that its width is
// whole too.
int picture_height_in(int width, int height) { return std::min(height, width * 3 / 4) / 3 * 3; }

// Each output pixel's share of the source pixels along one axis: output pixel k covers the
// source's [k * source / output, (k + 1) * source / output), in units of 1 / output of a source
// pixel, so that every weight is a whole number and the weights of a pixel add up to `source`.
struct Share {
  int first = 0;              // the first source pixel it covers
  std::vector<long> weights;  // of that one and the next ones
};

std::vector<Share> shares(int source, int output) {
  std::vector<Share> result(static_cast<std::size_t>(output));
  for (int k = 0; k < output; ++k) {
    const long from = static_cast<long>(k) * source;
    const long to = from + source;
    Share& share = result[static_cast<std::size_t>(k)];
    share.first = static_cast<int>(from / output);
    for (long i = share.first; i * output < to; ++i) {
      share.weights.push_back(std::min(to, (i + 1) * output) - std::max(from, i * output));
    }
  }
  return result;
}

}  // namespace

WindowLayout lay_out_window(int width, int height) {
  WindowLayout layout;
  // Letters (seven of the glyph's eight rows) at least 2.5 % of the height.
  layout.text.scale_y = std::max(1, (height * 25 + 6999) / 7000);
  layout.text.scale_x = std::max(1, (2 * layout.text.scale_y + 1) / 3);
  const int cw = layout.text.cell_width();
  const int ch = layout.text.cell_height();
  layout.gap = std::max(2, ch / 3);
  const int gap = layout.gap;
  const int side = SCALE_CHARACTERS * cw + gap;
  const int top = gap / 2 + ch + gap;
  const int below = gap + ch;
  const int band = gap + status_rows_height(layout) + gap;
  const int picture_height = picture_height_in(width - 2 * side, height - top - below - band);
  if (picture_height < 3) {
    // No room for text: the picture alone, as large as the window allows.
    const int alone = picture_height_in(width, height);
    layout.picture = {(width - alone / 3 * 4) / 2, (height - alone) / 2, alone / 3 * 4, alone};
    return layout;
  }
  const int picture_width = picture_height / 3 * 4;
  const int y0 = (height - (top + picture_height + below + band)) / 2;
  layout.picture = {(width - picture_width) / 2, y0 + top, picture_width, picture_height};
  layout.faces = {layout.picture.x, y0 + gap / 2, picture_width, ch};
  const int nodes_y = layout.picture.y + picture_height + gap;
  layout.nodes = {0, nodes_y, width, ch};
  layout.band = {0, nodes_y + ch, width, height - (nodes_y + ch)};
  return layout;
}

Image resample_picture(const Image& picture, int width, int height) {
  Image out;
  if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0) return out;
  out.width = width;
  out.height = height;
  const auto w = static_cast<std::size_t>(width);
  out.rgb.resize(w * static_cast<std::size_t>(height));
  const std::vector<Share> across = shares(picture.width, width);
  const std::vector<Share> down = shares(picture.height, height);
  // Each source row taken across first: its channels' sums at every output column, in units of
  // 1 / width of a source pixel, and as colours for the output rows that lie in one source row,
  // nearly all of them, which are then copied whole.
  const auto rows = static_cast<std::size_t>(picture.height);
  std::vector<std::uint32_t> sums(rows * w * 3);
  std::vector<std::uint32_t> colours(rows * w);
  const auto across_whole = static_cast<std::uint32_t>(picture.width);
  for (std::size_t j = 0; j < rows; ++j) {
    for (std::size_t x = 0; x < w; ++x) {
      const Share& column = across[x];
      std::uint32_t channel[3] = {0, 0, 0};
      for (std::size_t i = 0; i < column.weights.size(); ++i) {
        const std::uint32_t source =
            picture.at(column.first + static_cast<int>(i), static_cast<int>(j));
        const auto weight = static_cast<std::uint32_t>(column.weights[i]);
        channel[0] += weight * ((source >> 16) & 0xFF);
        channel[1] += weight * ((source >> 8) & 0xFF);
        channel[2] += weight * (source & 0xFF);
      }
      std::uint32_t colour = 0;
      for (std::size_t c = 0; c < 3; ++c) {
        sums[(j * w + x) * 3 + c] = channel[c];
        colour = (colour << 8) | ((channel[c] + across_whole / 2) / across_whole);
      }
      colours[j * w + x] = colour;
    }
  }
  const std::uint64_t whole =
      static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    const Share& row = down[y];
    std::uint32_t* target = out.rgb.data() + y * w;
    const auto first = static_cast<std::size_t>(row.first);
    if (row.weights.size() == 1) {
      std::copy_n(colours.data() + first * w, w, target);
      continue;
    }
    for (std::size_t x = 0; x < w; ++x) {
      std::uint64_t channel[3] = {0, 0, 0};
      for (std::size_t j = 0; j < row.weights.size(); ++j) {
        const auto weight = static_cast<std::uint64_t>(row.weights[j]);
        const std::uint32_t* sum = sums.data() + ((first + j) * w + x) * 3;
        for (std::size_t c = 0; c < 3; ++c) channel[c] += weight * sum[c];
      }
      std::uint32_t colour = 0;
      for (const std::uint64_t c : channel) {
        colour = (colour << 8) | static_cast<std::uint32_t>((c + whole / 2) / whole);
      }
      target[x] = colour;
    }
  }
  return out;
}

int window_x_of(const WindowLayout& layout, int screen_width, int column) {
  return layout.picture.x + (2 * column + 1) * layout.picture.width / (2 * screen_width);
}

int window_y_of(const WindowLayout& layout, int screen_height, int row) {
  return layout.picture.y + (2 * row + 1) * layout.picture.height / (2 * screen_height);
}

std::vector<std::string> wrap_text(std::string_view text, int columns, int max_rows) {
  std::vector<std::string> rows;
  if (columns <= 0) return rows;
  const auto width = static_cast<std::size_t>(columns);
  const std::string_view separator = " \xFA ";
  while (!text.empty() && static_cast<int>(rows.size()) < max_rows) {
    if (text.size() <= width) {
      rows.emplace_back(text);
      break;
    }
    const std::string_view room = text.substr(0, width + 1);
    std::size_t cut = room.rfind(separator);
    std::size_t skip = separator.size();
    if (cut == std::string_view::npos || cut == 0) {
      cut = room.rfind(' ');
      skip = 1;
    }
    if (cut == std::string_view::npos || cut == 0) {
      cut = width;
      skip = 0;
    }
    rows.emplace_back(text.substr(0, cut));
    text.remove_prefix(std::min(text.size(), cut + skip));
  }
  return rows;
}

BandParts lay_out_band(const WindowLayout& layout, bool with_buttons) {
  BandParts parts;
  const int cw = layout.text.cell_width();
  const int ch = layout.text.cell_height();
  const int rows_height = status_rows_height(layout);
  if (layout.band.height < layout.gap + rows_height) return parts;
  const int left = std::max(layout.gap, layout.picture.x - SCALE_CHARACTERS * cw - layout.gap);
  const int right = layout.band.width - left;
  const int top = layout.band.y + layout.gap;
  int status_right = right;
  if (with_buttons) {
    int x = right;
    for (std::size_t i = PACE_CONTROLS.size(); i-- > 0;) {
      // Half a glyph on each side of its word, and half a glyph between two buttons.
      const int button_width =
          (static_cast<int>(pace_control_label(PACE_CONTROLS[i]).size()) + 1) * cw;
      x -= button_width;
      parts.buttons[i] = {x, top - layout.text.scale_y, button_width, ch + 2 * layout.text.scale_y};
      x -= cw / 2;
    }
    const int note_width = static_cast<int>(PACE_CONTROLS_NOTE.size()) * cw;
    parts.note = {right - note_width, top + layout.text.line_pitch() + layout.text.scale_y,
                  note_width, ch};
    status_right = std::min(x, parts.note.x - cw);
  }
  parts.status = {left, top, std::max(0, status_right - left), rows_height};
  return parts;
}

WindowSize initial_window_size(int desktop_width, int desktop_height) {
  // Room for the title bar and the frame, which the desktop's free area does not count: enough
  // that a 1920 x 1080 desktop with a panel still opens the 1280 x 960 window.
  const int room_width = desktop_width - 16;
  const int room_height = desktop_height - 32;
  WindowSize size = SMALLEST_OPENING_SIZE;
  for (int scale_y = 2;; ++scale_y) {
    const int width = std::max(320 * nearest_scale_x(320, 200, scale_y),
                               640 * nearest_scale_x(640, 200, scale_y));
    // The 4:3 shape around both pictures, with a band above and below for the status line.
    const int least_height = std::max((3 * width + 3) / 4, 200 * scale_y + 2 * 8 * scale_y);
    const int height = (least_height + 2) / 3 * 3;
    const WindowSize opening{height / 3 * 4, height};
    if (opening.width > room_width || opening.height > room_height) break;
    size = opening;
  }
  return size;
}

}  // namespace tervanok
