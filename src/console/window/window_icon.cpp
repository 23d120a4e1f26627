// The icon: the plot's blue, a wall between a hot face and a cold one, and three traces of heat
// flowing in from the hot face. Drawn from shapes, each pixel covered by its share of a shape,
// so that every size has lines of its own width rather than a shrunk copy of a large one.
// dist/org.tervanok.tervanok.svg draws the same shapes.
#include "console/window/window_icon.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tervanok {

namespace {

constexpr std::uint32_t BLUE = 0x0000AA;
constexpr std::uint32_t LIGHT_RED = 0xFF5555;
constexpr std::uint32_t LIGHT_GREEN = 0x55FF55;
constexpr std::uint32_t LIGHT_CYAN = 0x55FFFF;
constexpr std::uint32_t BRIGHT_WHITE = 0xFFFFFF;

struct Point {
  double x;
  double y;
};

// Distance from `p` to the segment from `a` to `b`.
double to_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  const double t =
      length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Distance from `p` outside a square from `low` to `high` with corners rounded by `radius`
// (negative inside).
double to_rounded_square(Point p, double low, double high, double radius) {
  const double middle = (low + high) / 2;
  const double half = (high - low) / 2 - radius;
  const double qx = std::abs(p.x - middle) - half;
  const double qy = std::abs(p.y - middle) - half;
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
         radius;
}

// How much of a pixel a shape covers whose edge is `distance` pixels away (negative inside).
double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

// `colour` over the pixel at `alpha`.
void paint(std::uint32_t& pixel, std::uint32_t colour, double alpha) {
  if (alpha <= 0) return;
  const double under = ((pixel >> 24) & 0xFF) / 255.0;
  const double out = alpha + under * (1 - alpha);
  std::uint32_t mixed = static_cast<std::uint32_t>(std::lround(out * 255)) << 24;
  for (const int shift : {16, 8, 0}) {
    const double top = ((colour >> shift) & 0xFF);
    const double bottom = ((pixel >> shift) & 0xFF);
    const double value = (top * alpha + bottom * under * (1 - alpha)) / out;
    mixed |= static_cast<std::uint32_t>(std::lround(value)) << shift;
  }
  pixel = mixed;
}

}  // namespace

std::vector<std::uint32_t> draw_icon(int size) {
  if (size <= 0) return {};
  const auto side = static_cast<std::size_t>(size);
  std::vector<std::uint32_t> pixels(side * side, 0);
  const double unit = size / 16.0;  // the shapes are laid out on a 16 x 16 grid
  // A line a whole number of pixels wide, one pixel at 16, and its middle on a pixel's middle
  // where it is odd.
  const double width = std::max(1.0, std::round(unit));
  const auto snap = [&](double at) {
    const double line = std::floor(at * unit);
    return static_cast<int>(width) % 2 == 1 ? line + 0.5 : std::round(at * unit);
  };
  const double left = snap(3.5);
  const double right = snap(12.5);
  const double top = snap(3.5);
  const double bottom = snap(12.5);
  // The hot face's heat after three times, the curves that the plot's traces follow: each one
  // the temperature erfc(x / (2 sqrt(t))) across the wall, sampled every pixel.
  struct Trace {
    double time;
    std::uint32_t colour;
  };
  const std::array<Trace, 3> traces = {
      {{0.004, LIGHT_GREEN}, {0.04, LIGHT_GREEN}, {0.25, LIGHT_CYAN}}};
  std::vector<std::vector<Point>> lines;
  for (const Trace& trace : traces) {
    // Below 32 pixels the middle trace would run into its neighbours: two say it there.
    if (size < 32 && &trace == &traces[1]) {
      lines.emplace_back();
      continue;
    }
    std::vector<Point> line;
    const int steps = std::max(8, static_cast<int>(right - left));
    for (int i = 0; i <= steps; ++i) {
      const double across = static_cast<double>(i) / steps;
      const double heat = std::erfc(across / (2 * std::sqrt(trace.time)));
      line.push_back({left + across * (right - left), bottom - heat * (bottom - top)});
    }
    lines.push_back(line);
  }
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Point p{x + 0.5, y + 0.5};
      std::uint32_t& pixel =
          pixels[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)];
      paint(pixel, BLUE, coverage(to_rounded_square(p, 0.5 * unit, 15.5 * unit, 2 * unit)));
      for (std::size_t t = 0; t < lines.size(); ++t) {
        double nearest = 1e9;
        for (std::size_t i = 1; i < lines[t].size(); ++i) {
          nearest = std::min(nearest, to_segment(p, lines[t][i - 1], lines[t][i]));
        }
        paint(pixel, traces[t].colour, coverage(nearest - width / 2));
      }
      // The cold floor, then the faces over the traces' ends: the hot one red, the cold one white.
      paint(pixel, BRIGHT_WHITE,
            coverage(to_segment(p, {left, bottom}, {right, bottom}) - width / 2));
      paint(pixel, LIGHT_RED,
            coverage(to_segment(p, {left, top - width}, {left, bottom}) - width / 2));
      paint(pixel, BRIGHT_WHITE,
            coverage(to_segment(p, {right, top - width}, {right, bottom}) - width / 2));
    }
  }
  return pixels;
}

}  // namespace tervanok
