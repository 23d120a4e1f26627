// What a chart is asked to be.
#include "analysis/chart_choice.hpp"

#include <array>
#include <utility>

#include "analysis/ascii_case.hpp"

namespace tervanok {

std::optional<ChartFormat> chart_format_for(std::string_view path) {
  constexpr std::array<std::pair<std::string_view, ChartFormat>, 3> ENDINGS = {
      {{".png", ChartFormat::Png}, {".svg", ChartFormat::Svg}, {".pdf", ChartFormat::Pdf}}};
  for (const auto& [ending, format] : ENDINGS) {
    if (ends_in_any_case(path, ending)) return format;
  }
  return std::nullopt;
}

}  // namespace tervanok
