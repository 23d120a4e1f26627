// The parts of a polyline that lie inside a box: what a chart hands its library to draw, so that
// no point of a run gone past the range of a single ever reaches it.
#pragma once

#include <utility>
#include <vector>

#include "geometry/segment_clip.hpp"

namespace tervanok {

using Piece = std::vector<std::pair<double, double>>;

// The line through the points in order, cut at the box's edges; a point that is not finite ends
// the piece before it and starts a new one after it.
std::vector<Piece> visible_pieces(const std::vector<double>& x, const std::vector<double>& y,
                                  const Box& box);

}  // namespace tervanok
