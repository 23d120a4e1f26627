// The part of a straight segment that lies inside a box.
#include "geometry/segment_clip.hpp"

#include <algorithm>

namespace tervanok {

bool clip_segment(double& x0, double& y0, double& x1, double& y1, const Box& box) {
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

}  // namespace tervanok
