// What a chart shows, as plain numbers and words: made from the record of a run, drawn elsewhere.
#include "chart/chart_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "analysis/analytic.hpp"
#include "analysis/implicit.hpp"

namespace tervanok {

namespace {

constexpr double TOP_TEMPERATURE = 900.0;  // the plot's own range, 0 to 900 degrees
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

std::string number(const char* format, double value) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string degrees(float value) { return number("%g", static_cast<double>(value)); }

std::string faces_title(const RunRecord& record, const Trace& start) {
  const bool left_fixed = record.left_mode != SideMode::Insulated;
  const bool right_fixed = record.right_mode != SideMode::Insulated;
  const std::string left = left_fixed ? "fixed at " + degrees(start.temp.front()) : "insulated";
  const std::string right = right_fixed ? "fixed at " + degrees(start.temp.back()) : "insulated";
  return "Left " + left + ", right " + right;
}

// The fewest digits that read back as the same single, as it was most likely written.
std::string shortest(float k) {
  for (int digits = 1;; ++digits) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(k));
    if (std::strtof(text, nullptr) == k || digits >= 9) return text;
  }
}

std::string k_phrase(float k) {
  if (k == ORIGINAL_DIFFUSION_NUMBER) return "K = 0.4";
  return "K = " + shortest(k) + ", NOT the original 0.4";
}

double fourier(const RunRecord& record, const Trace& trace) {
  return fourier_number(record.diffusion_number, trace.steps);
}

// From blue for the first batches through green and orange to red for the last.
Rgb ramp(double at) {
  constexpr Rgb STOPS[] = {{31, 58, 147}, {26, 152, 80}, {230, 145, 30}, {200, 30, 30}};
  constexpr int LAST_STOP = 3;
  at = std::clamp(at, 0.0, 1.0) * LAST_STOP;
  const int i = std::min(static_cast<int>(at), LAST_STOP - 1);
  const double f = at - i;
  const auto mix = [f](std::uint8_t a, std::uint8_t b) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * f));
  };
  const Rgb& a = STOPS[i];
  const Rgb& b = STOPS[i + 1];
  return Rgb{mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// Colours that tell a few lines apart.
Rgb distinct(std::size_t i) {
  constexpr Rgb COLOURS[] = {{31, 119, 180},  {214, 39, 40}, {44, 160, 44},   {255, 127, 14},
                             {148, 103, 189}, {140, 86, 75}, {227, 119, 194}, {23, 190, 207}};
  return COLOURS[i % (sizeof COLOURS / sizeof COLOURS[0])];
}

std::vector<double> nodes_x() {
  std::vector<double> x(NODE_COUNT);
  for (std::size_t j = 0; j < NODE_COUNT; ++j) x[j] = static_cast<double>(j);
  return x;
}

// A log axis labels only the powers of ten it spans, so it spans at least one decade: a short run
// is widened about its middle.
void span_a_decade(ChartData& data) {
  const double ratio = data.x_max / data.x_min;
  if (!(ratio < 10.0)) return;
  const double widen = std::sqrt(10.0 / ratio);
  data.x_min /= widen;
  data.x_max *= widen;
}

// The earliest time after the start, which decides how many modes the series keeps.
double earliest_time(const RunRecord& record) {
  double earliest = 0.0;
  for (const Trace& trace : record.traces) {
    const double t = time_of(record.diffusion_number, trace.steps);
    if (t > 0.0 && (earliest == 0.0 || t < earliest)) earliest = t;
  }
  return earliest;
}

ExactSolution exact_for(const RunRecord& record, double earliest) {
  return ExactSolution(record.left_mode, record.right_mode, record.traces.front().temp, earliest);
}

// A trace's time: its Fourier number, and in a real wall its time there too.
std::string time_words(const RunRecord& record, const Trace& trace,
                       const std::optional<Wall>& wall) {
  std::string fo = "Fo " + number("%.3g", fourier(record, trace));
  if (!wall) return fo;
  return fo + ", " + duration_text(wall_seconds(*wall, record.diffusion_number, trace.steps));
}

std::string run_summary(const RunRecord& record, const std::optional<Wall>& wall) {
  const Trace& last = record.traces.back();
  const std::string batches = last.batch == 1 ? "1 batch" : std::to_string(last.batch) + " batches";
  return batches + ", " + std::to_string(last.steps) + " steps, " + time_words(record, last, wall);
}

// A time axis in Fourier numbers turned into the real wall's time, in the unit that its longest
// time reads best in.
void in_wall_time(ChartData& data, const Wall& wall) {
  const double per_fourier = wall.seconds_per_fourier();
  const TimeUnit unit = time_unit_for(data.x_max * per_fourier);
  const double scale = per_fourier / unit.seconds;
  const auto rescale = [scale](double& x) { x *= scale; };
  rescale(data.x_min);
  rescale(data.x_max);
  for (ChartLine& line : data.lines) {
    for (double& x : line.x) rescale(x);
  }
  for (ChartMap& map : data.maps) {
    for (double& x : map.x_edges) rescale(x);
  }
  data.x_label =
      "time in " + std::string(unit.long_name) + " in " + wall_text(wall) + " (log scale)";
}

// The same colour, darker: the comparison drawn over a trace stays its trace's and still shows
// on it, in greyscale too.
Rgb darker(Rgb c) {
  const auto dark = [](std::uint8_t v) { return static_cast<std::uint8_t>(v * 11 / 20); };
  return Rgb{dark(c.r), dark(c.g), dark(c.b)};
}

// What the styles of the lines stand for, for the legend, in the order they are drawn.
void add_keys(ChartData& data, const ChartRequest& request) {
  if (!request.compare && !request.steady && !request.implicit) return;
  data.keys.push_back({"the run", LineStyle::Solid});
  if (request.compare) data.keys.push_back({"exact solution", LineStyle::Dashed});
  if (request.implicit) data.keys.push_back({"Crank-Nicolson", LineStyle::ShortDashed});
  if (request.steady) data.keys.push_back({"steady state", LineStyle::DashDot});
}

ChartData profiles(const RunRecord& record, const ChartRequest& request) {
  ChartData data;
  data.x_label = "position across the wall (node)";
  data.y_label = "temperature (degrees)";
  data.x_min = 0.0;
  data.x_max = WALL_LENGTH;
  data.y_max = TOP_TEMPERATURE;
  data.subtitle = run_summary(record, request.wall);
  const std::vector<double> x = nodes_x();
  const double last_batch = std::max(1, record.traces.back().batch);
  // The series only where a line of it is asked for: the page's live chart is made again and
  // again while the run goes on.
  std::optional<ExactSolution> exact;
  if (request.compare || request.steady) exact.emplace(exact_for(record, earliest_time(record)));
  std::vector<std::array<double, NODE_COUNT>> implicit;
  if (request.implicit) implicit = implicit_traces(record);
  const bool compared = request.compare || request.implicit;
  // Drawn after every trace, so that no later trace covers them.
  std::vector<ChartLine> comparisons;
  for (std::size_t t = 0; t < record.traces.size(); ++t) {
    const Trace& trace = record.traces[t];
    ChartLine line;
    line.x = x;
    for (const float value : trace.temp) line.y.push_back(static_cast<double>(value));
    // Drawn wider where a comparison goes over it, so that both show.
    line.width = compared ? 2.4 : 1.0;
    if (trace.batch == 0) {
      line.label = "keyed in";
      line.width = 2.0;
    } else {
      line.label = std::to_string(trace.batch) + ": " + time_words(record, trace, request.wall);
      line.colour = ramp((trace.batch - 1) / std::max(1.0, last_batch - 1));
    }
    data.lines.push_back(line);
    if (trace.batch == 0) continue;
    const auto beside = [&comparisons, &line](LineStyle style, const auto& values) {
      ChartLine other = line;
      other.label.clear();
      other.style = style;
      other.colour = darker(line.colour);
      other.width = 1.0;
      other.y.assign(values.begin(), values.end());
      comparisons.push_back(other);
    };
    if (request.compare)
      beside(LineStyle::Dashed, exact->at(time_of(record.diffusion_number, trace.steps)));
    if (request.implicit) beside(LineStyle::ShortDashed, implicit[t]);
  }
  data.lines.insert(data.lines.end(), comparisons.begin(), comparisons.end());
  if (request.steady) {
    ChartLine line;
    line.x = x;
    const std::array<double, NODE_COUNT> steady = exact->steady_state();
    line.y.assign(steady.begin(), steady.end());
    line.style = LineStyle::DashDot;
    line.width = 1.5;
    data.lines.push_back(line);
  }
  add_keys(data, request);
  return data;
}

ChartData history(const RunRecord& record, const std::vector<int>& nodes,
                  const ChartRequest& request) {
  ChartData data;
  data.x_label = "time as the Fourier number Fo = K steps / 101^2 (log scale)";
  data.y_label = "temperature (degrees)";
  data.log_x = true;
  data.y_max = TOP_TEMPERATURE;
  // The batches are spaced evenly on a log scale; the profile as keyed in, at time 0, stands at
  // the left edge, a batch's length before the first.
  const Trace& last = record.traces.back();
  const double first = fourier_number(record.diffusion_number, 8);
  data.x_min = first / 1.3;
  data.x_max = std::max(fourier(record, last), first) * 1.3;
  data.subtitle = run_summary(record, request.wall) + "; a mark a batch, keyed in at the left";
  span_a_decade(data);
  const auto at = [&record, &data](const Trace& trace) {
    return trace.steps == 0 ? data.x_min : fourier(record, trace);
  };
  // The exact solution between the batches too, evenly on the log scale, so that its curve is
  // smooth.
  constexpr int SAMPLES = 300;
  std::optional<ExactSolution> exact;
  if (request.compare || request.steady) {
    exact.emplace(exact_for(record, data.x_min * WALL_LENGTH * WALL_LENGTH));
  }
  std::vector<std::array<double, NODE_COUNT>> exact_at;
  std::vector<double> exact_fo;
  if (request.compare) {
    for (int s = 0; s <= SAMPLES; ++s) {
      const double fo = data.x_min * std::pow(data.x_max / data.x_min, double(s) / SAMPLES);
      exact_fo.push_back(fo);
      exact_at.push_back(exact->at(fo * WALL_LENGTH * WALL_LENGTH));
    }
  }
  std::vector<std::array<double, NODE_COUNT>> implicit;
  if (request.implicit) implicit = implicit_traces(record);
  const std::array<double, NODE_COUNT> steady =
      request.steady ? exact->steady_state() : std::array<double, NODE_COUNT>{};
  std::vector<ChartLine> comparisons;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const auto node = static_cast<std::size_t>(nodes[i]);
    ChartLine line;
    line.label = "node " + std::to_string(nodes[i]);
    line.colour = distinct(i);
    line.marks = true;
    line.width = request.compare || request.implicit ? 2.0 : 1.0;
    for (const Trace& trace : record.traces) {
      line.x.push_back(at(trace));
      line.y.push_back(static_cast<double>(trace.temp[node]));
    }
    data.lines.push_back(line);
    ChartLine other;
    other.colour = darker(line.colour);
    if (request.compare) {
      other.style = LineStyle::Dashed;
      other.x = exact_fo;
      for (const auto& u : exact_at) other.y.push_back(u[node]);
      comparisons.push_back(other);
    }
    if (request.implicit) {
      other.style = LineStyle::ShortDashed;
      other.x = line.x;
      other.y.clear();
      for (const auto& u : implicit) other.y.push_back(u[node]);
      comparisons.push_back(other);
    }
    if (request.steady) {
      other.style = LineStyle::DashDot;
      other.x = {data.x_min, data.x_max};
      other.y = {steady[node], steady[node]};
      comparisons.push_back(other);
    }
  }
  data.lines.insert(data.lines.end(), comparisons.begin(), comparisons.end());
  add_keys(data, request);
  return data;
}

ChartData map(const RunRecord& record, const std::optional<Wall>& wall) {
  ChartData data;
  data.x_label = "time as the Fourier number Fo = K steps / 101^2 (log scale)";
  data.y_label = "position across the wall (node)";
  data.log_x = true;
  data.y_min = 0.0;
  data.y_max = WALL_LENGTH;
  data.subtitle = run_summary(record, wall) + "; each batch's profile across its share of the time";
  std::vector<const Trace*> batches;
  for (const Trace& trace : record.traces) {
    if (trace.steps > 0) batches.push_back(&trace);
  }
  if (batches.empty()) {
    // Nothing ran: the axes alone, over the time that the first batch would have taken.
    data.x_min = fourier_number(record.diffusion_number, 8) / 1.3;
    data.x_max = fourier_number(record.diffusion_number, 8) * 1.3;
    span_a_decade(data);
    data.subtitle = "no batch has run";
    return data;
  }
  ChartMap cells;
  cells.low = 0.0;
  cells.high = TOP_TEMPERATURE;
  cells.scale_label = "degrees";
  // Each batch's column reaches halfway, on the log scale, to its neighbours; the first and last
  // reach as far out as they reach in.
  std::vector<double> fo;
  fo.reserve(batches.size());
  for (const Trace* trace : batches) fo.push_back(fourier(record, *trace));
  const std::size_t n = fo.size();
  const double outer = n > 1 ? std::sqrt(fo[1] / fo[0]) : std::sqrt(1.3);
  cells.x_edges.push_back(fo[0] / outer);
  for (std::size_t c = 0; c + 1 < n; ++c) cells.x_edges.push_back(std::sqrt(fo[c] * fo[c + 1]));
  const double outer_last = n > 1 ? std::sqrt(fo[n - 1] / fo[n - 2]) : std::sqrt(1.3);
  cells.x_edges.push_back(fo[n - 1] * outer_last);
  // Each node's row reaches halfway to its neighbours; the faces' rows end at the faces.
  cells.y_edges.push_back(0.0);
  for (std::size_t j = 0; j + 1 < NODE_COUNT; ++j)
    cells.y_edges.push_back(static_cast<double>(j) + 0.5);
  cells.y_edges.push_back(WALL_LENGTH);
  for (const Trace* trace : batches) {
    std::vector<double> column;
    for (const float t : trace->temp) {
      column.push_back(std::isnan(t) ? NOT_A_NUMBER : static_cast<double>(t));
    }
    cells.columns.push_back(column);
  }
  data.x_min = cells.x_edges.front();
  data.x_max = cells.x_edges.back();
  span_a_decade(data);
  data.maps.push_back(cells);
  return data;
}

// The legend has room for two columns of entries: where the lines' labels and the keys would take
// more, the last labels give way to a line that says how many are left out.
void fit_legend(ChartData& data) {
  const std::size_t room = MAX_LEGEND_ENTRIES - data.keys.size();
  std::size_t labelled = 0;
  for (const ChartLine& line : data.lines) labelled += line.label.empty() ? 0 : 1;
  if (labelled <= room) return;
  std::size_t kept = 0;
  for (ChartLine& line : data.lines) {
    if (line.label.empty()) continue;
    if (kept + 1 < room) {
      ++kept;
    } else {
      line.label.clear();
    }
  }
  data.legend_more = "and " + std::to_string(labelled - kept) + " more";
}

}  // namespace

std::vector<int> default_history_nodes() { return {1, 50, 100}; }

ChartData chart_data(const RunRecord& record, const ChartRequest& request) {
  ChartData data;
  if (record.traces.empty()) {
    data.title = "No profile was keyed in";
    return data;
  }
  switch (request.kind) {
    case ChartKind::Profiles:
      data = profiles(record, request);
      break;
    case ChartKind::History:
      data =
          history(record, request.nodes.empty() ? default_history_nodes() : request.nodes, request);
      break;
    case ChartKind::Map:
      data = map(record, request.wall);
      break;
  }
  if (request.wall && data.log_x) in_wall_time(data, *request.wall);
  fit_legend(data);
  data.title =
      faces_title(record, record.traces.front()) + "; " + k_phrase(record.diffusion_number);
  if (request.wall) data.title += "; " + wall_text(*request.wall);
  return data;
}

}  // namespace tervanok
