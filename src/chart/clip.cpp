// The parts of a polyline that lie inside a box.
#include "chart/clip.hpp"

#include <algorithm>
#include <cmath>

namespace tervanok {

std::vector<Piece> visible_pieces(const std::vector<double>& x, const std::vector<double>& y,
                                  const Box& box) {
  std::vector<Piece> pieces;
  Piece current;
  const auto finish = [&pieces, &current] {
    if (!current.empty()) pieces.push_back(current);
    current.clear();
  };
  const std::size_t n = std::min(x.size(), y.size());
  const auto finite = [&x, &y](std::size_t i) {
    return std::isfinite(x[i]) && std::isfinite(y[i]);
  };
  // A lone point inside the box, with no finite neighbour, is still a piece of one point.
  for (std::size_t i = 0; i < n; ++i) {
    if (!finite(i)) {
      finish();
      continue;
    }
    const bool inside =
        x[i] >= box.x_min && x[i] <= box.x_max && y[i] >= box.y_min && y[i] <= box.y_max;
    if (i == 0 || !finite(i - 1)) {
      if (inside) current.emplace_back(x[i], y[i]);
      continue;
    }
    // The segment from the point before, on a float range that may be far past the box: the
    // differences of two finite doubles at most overflow to infinity, which the clip takes.
    double x0 = x[i - 1];
    double y0 = y[i - 1];
    double x1 = x[i];
    double y1 = y[i];
    if (!std::isfinite(x1 - x0) || !std::isfinite(y1 - y0) || !clip_segment(x0, y0, x1, y1, box)) {
      finish();
      if (inside) current.emplace_back(x[i], y[i]);
      continue;
    }
    if (current.empty() || current.back() != std::pair{x0, y0}) {
      finish();
      current.emplace_back(x0, y0);
    }
    current.emplace_back(x1, y1);
    const bool cut_short = x1 != x[i] || y1 != y[i];
    if (cut_short) finish();
  }
  finish();
  return pieces;
}

}  // namespace tervanok
