// What a chart is asked to be: its kind, which the command line names, and its file's format,
// which the file's name says. Both the app, which checks a command line, and the charts, which
// draw it, read them here.
#pragma once

#include <optional>
#include <string_view>

namespace tervanok {

enum class ChartKind { Profiles, History, Map };

enum class ChartFormat { Png, Svg, Pdf };

// By the file name's ending, in either case: .png, .svg or .pdf, after at least one character.
std::optional<ChartFormat> chart_format_for(std::string_view path);

}  // namespace tervanok
