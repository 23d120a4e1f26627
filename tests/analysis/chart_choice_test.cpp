// A chart's format is its file name's ending, in either case, after a name of at least one
// character.
#include "analysis/chart_choice.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>

namespace tervanok {
namespace {

TEST(ChartChoice, TheFormatIsTheNamesEnding) {
  const std::pair<std::string_view, std::optional<ChartFormat>> cases[] = {
      {"a.png", ChartFormat::Png},
      {"dir.x/A.SVG", ChartFormat::Svg},
      {"handout.Pdf", ChartFormat::Pdf},
      {"a.jpg", std::nullopt},
      {".png", std::nullopt},
      {"png", std::nullopt},
      {"a.png.txt", std::nullopt},
      {"a.pnG", ChartFormat::Png},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(chart_format_for(path), format) << path;
}

}  // namespace
}  // namespace tervanok
