// The parts of a polyline that lie inside a box.
#include "chart/clip.hpp"

#include <algorithm>
#include <cmath>

namespace tervanok {

namespace {

// Cuts the segment to the box (Liang-Barsky); false when none of it is inside.
bool clip(double& x0, double& y0, double& x1, double& y1, const Box& box) {
  double t0 = 0.0;
  double t1 = 1.0;
  const double dx = x1 - x0;
  const double dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - box.x_min, box.x_max - x0, y0 - box.y_min, box.y_max - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  // An end that is inside stays exactly as it is; a cut end is put on the box, since from an end
  // near the range of a single the sum loses every digit that the box needs.
  const double sx = x0;
  const double sy = y0;
  const auto on_box = [&box](double& x, double& y) {
    x = std::clamp(x, box.x_min, box.x_max);
    y = std::clamp(y, box.y_min, box.y_max);
  };
  if (t0 > 0.0) {
    x0 = sx + t0 * dx;
    y0 = sy + t0 * dy;
    on_box(x0, y0);
  }
  if (t1 < 1.0) {
    x1 = sx + t1 * dx;
    y1 = sy + t1 * dy;
    on_box(x1, y1);
  }
  return true;
}

}  // namespace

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
    if (!std::isfinite(x1 - x0) || !std::isfinite(y1 - y0) || !clip(x0, y0, x1, y1, box)) {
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
