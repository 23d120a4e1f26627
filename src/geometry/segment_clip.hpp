// The part of a straight segment that lies inside a box: what the emulated screen draws of a line,
// and what a chart draws of a trace.
#pragma once

namespace tervanok {

struct Box {
  double x_min, x_max, y_min, y_max;
};

// Cuts the segment to the box (Liang-Barsky); false when none of it is inside. An end that is
// inside stays exactly as it is; a cut end is put on the box, since from an end near the range of
// a single the sum loses every digit that the box needs.
bool clip_segment(double& x0, double& y0, double& x1, double& y1, const Box& box);

}  // namespace tervanok
