// What a chart is asked to be.
#include "analysis/chart_choice.hpp"

#include <array>
#include <utility>

namespace tervanok {

std::optional<ChartFormat> chart_format_for(std::string_view path) {
  constexpr std::array<std::pair<std::string_view, ChartFormat>, 3> ENDINGS = {
      {{".png", ChartFormat::Png}, {".svg", ChartFormat::Svg}, {".pdf", ChartFormat::Pdf}}};
  for (const auto& [ending, format] : ENDINGS) {
    if (path.size() <= ending.size()) continue;
    const std::string_view end = path.substr(path.size() - ending.size());
    bool same = true;
    for (std::size_t i = 0; i < end.size(); ++i) {
      const char c = end[i];
      same = same && ((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c) == ending[i];
    }
    if (same) return format;
  }
  return std::nullopt;
}

}  // namespace tervanok
