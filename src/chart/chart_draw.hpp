// A chart drawn as a file's bytes: PNG, SVG or PDF, axes, legend and text by PLplot on cairo.
#pragma once

#include <stdexcept>
#include <string>

#include "chart/chart_data.hpp"

namespace tervanok {

// Empty when charts can be drawn here; otherwise the one line that says why not.
std::string charts_unavailable();

// The whole file. The same data gives the same bytes: the PDF carries no date of its own, and
// nothing else in the files changes from run to run.
std::string draw_chart(const ChartData& data, ChartFormat format);

}  // namespace tervanok
