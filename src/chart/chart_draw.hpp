// A chart drawn as a file's bytes: PNG, SVG or PDF, axes, legend and text by PLplot on cairo.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "chart/chart_data.hpp"

namespace tervanok {

enum class ChartFormat { Png, Svg, Pdf };

// By the file name's ending, in either case: .png, .svg or .pdf.
std::optional<ChartFormat> chart_format_for(std::string_view path);

// Empty when charts can be drawn here; otherwise the one line that says why not.
std::string charts_unavailable();

// The whole file. The same data gives the same bytes: the PDF carries no date of its own, and
// nothing else in the files changes from run to run.
std::string draw_chart(const ChartData& data, ChartFormat format);

}  // namespace tervanok
