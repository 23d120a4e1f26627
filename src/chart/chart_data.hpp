// What a chart shows, as plain numbers and words: made from the record of a run, drawn elsewhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/chart_choice.hpp"
#include "analysis/run_record.hpp"
#include "analysis/wall.hpp"

namespace tervanok {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// How a line is drawn, so that lines of one colour are told apart in greyscale too.
enum class LineStyle { Solid, Dashed, ShortDashed, DashDot };

struct ChartLine {
  std::string label;         // empty: not in the legend
  std::vector<double> x, y;  // a point that is not finite breaks the line there
  Rgb colour;
  LineStyle style = LineStyle::Solid;
  bool marks = false;  // a mark at every point
  double width = 1.0;
};

// Cells of colour: column c spans x_edges[c] to x_edges[c + 1] and row r spans y_edges[r] to
// y_edges[r + 1]; a value that is not a number leaves its cell blank.
struct ChartMap {
  std::vector<double> x_edges, y_edges;
  std::vector<std::vector<double>> columns;  // columns[c][r]
  double low = 0.0, high = 0.0;              // the ends of the colour scale
  std::string scale_label;
};

// The legend's entries at most, in two columns of 18, the "and N more" line included.
inline constexpr std::size_t MAX_LEGEND_ENTRIES = 36;

struct ChartData {
  std::string title, subtitle;
  std::string x_label, y_label;
  double x_min = 0.0, x_max = 1.0, y_min = 0.0, y_max = 1.0;
  bool log_x = false;
  std::vector<ChartLine> lines;
  // The legend's entries after the lines' own: what each style stands for, in ink.
  struct Key {
    std::string label;
    LineStyle style = LineStyle::Solid;
  };
  std::vector<Key> keys;
  // The lines left out of the legend, where it has no room for them all: "and 24 more".
  std::string legend_more;
  std::vector<ChartMap> maps;  // none, or the one map
};

struct ChartRequest {
  ChartKind kind = ChartKind::Profiles;
  std::vector<int> nodes;    // for History
  bool compare = false;      // the exact solution, dashed beside the run
  bool steady = false;       // the steady state, where the faces have one
  bool implicit = false;     // the implicit scheme's profiles, beside the run's
  std::optional<Wall> wall;  // a real wall: the times in its seconds to days as well
};

// The nodes that a history shows when none are asked for.
std::vector<int> default_history_nodes();

ChartData chart_data(const RunRecord& record, const ChartRequest& request);

}  // namespace tervanok
