// Charts: their data against the profile log of the same run, the clipping of lines gone past any
// range, and the files drawn from them, the same bytes for the same run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analytic.hpp"
#include "analysis/wall.hpp"
#include "app/profile_log.hpp"
#include "app/run_path.hpp"
#include "chart/chart_data.hpp"
#include "chart/chart_draw.hpp"
#include "chart/clip.hpp"
#include "console/script/script_frontend.hpp"
#include "driver/run.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

// Checks chart data, line clipping and drawn files, mostly against real runs made in this process.
// run_logged types keys into a scripted console and returns the record that charts are built from,
// together with the profile log split into text fields. The charts come from the record and the
// expected values from the log, so the two ways of keeping one run check each other. In a log row,
// field 0 is the batch, field 1 the steps so far and field j + 2 the temperature of node j.
struct LoggedRun {
  RunRecord record;
  std::vector<std::vector<std::string>> rows;  // the profile log's rows, batch 0 first
};

// Keeps a run's profile log and its record, as the native program does.
class Logger final : public RunWatcher {
 public:
  void traced(int batch, long steps, const RunState& state) override {
    log += profile_log_row(batch, steps, state);
    record_trace(record, batch, steps, state);
  }
  std::string log;
  RunRecord record;
};

// The run in this process, keeping both its profile log and its record.
LoggedRun run_logged(const std::string& keys, int stop_after, float k = ORIGINAL_DIFFUSION_NUMBER) {
  Options options;
  for (const char c : keys) options.keys.push_back(Key::character(static_cast<unsigned char>(c)));
  options.stop_after = stop_after;
  options.diffusion_number = k;
  ScriptFrontend frontend;
  Logger logger;
  run_on_frontend(frontend, options, RunSetup{}, logger);
  LoggedRun run;
  run.record = std::move(logger.record);
  const std::string& log = logger.log;
  std::stringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    run.rows.push_back(fields);
  }
  return run;
}

// After the prefix come 33 + 34 + 33 = 100 digits, one for each node of the sweep, with the fives
// in the middle.
const std::string HANDOUT_KEYS =
    "f9f0" + std::string(33, '0') + std::string(34, '5') + std::string(33, '0');
const std::string TYPICAL_KEYS = "f9i" + std::string(100, '0');

// Reading straight to float avoids a second rounding through double, so the log's shortest
// decimals give back the very same value. strtof also reads the nan of an unstable run.
float logged(const std::string& field) { return std::strtof(field.c_str(), nullptr); }

TEST(ChartData, ProfilesAreTheLoggedTracesAcrossTheWall) {
  const LoggedRun run = run_logged(HANDOUT_KEYS, 5);
  ASSERT_EQ(run.rows.size(), 6U);  // the keyed-in profile, five batches
  for (const bool compare : {false, true}) {
    ChartRequest request;
    request.compare = compare;
    const ChartData data = chart_data(run.record, request);
    std::size_t trace = 0;
    for (const ChartLine& line : data.lines) {
      if (line.style != LineStyle::Solid) continue;
      const auto& row = run.rows[trace];
      ASSERT_EQ(line.x.size(), NODE_COUNT);
      for (std::size_t j = 0; j < NODE_COUNT; ++j) {
        EXPECT_EQ(line.x[j], static_cast<double>(j));
        EXPECT_EQ(static_cast<float>(line.y[j]), logged(row[j + 2])) << trace << " " << j;
      }
      const long steps = std::stol(row[1]);
      if (trace == 0) {
        EXPECT_EQ(line.label, "keyed in");
      } else {
        char fo[32];
        std::snprintf(fo, sizeof fo, "%.3g", fourier_number(0.4f, steps));
        EXPECT_EQ(line.label, row[0] + ": Fo " + fo);
      }
      ++trace;
    }
    EXPECT_EQ(trace, 6U);
    // Beside each batch's trace, the exact solution at its time.
    std::size_t dashed = 0;
    for (const ChartLine& line : data.lines) dashed += line.style == LineStyle::Dashed;
    EXPECT_EQ(dashed, compare ? 5U : 0U);
    EXPECT_EQ(data.title, "Left fixed at 900, right fixed at 0; K = 0.4");
    EXPECT_EQ(data.subtitle.rfind("5 batches, 73 steps, Fo 0.00286", 0), 0U) << data.subtitle;
  }
}

// Each comparison in its trace's colour, told apart by its style, drawn after every trace so that
// none covers it; the legend names each style once. The steady state of faces at 900 and 0 is the
// straight line between them; the implicit scheme at K = 0.6 stays within 0 to 900 while the run
// itself leaves that range.
TEST(ChartData, ComparisonsKeepTheirTracesColourAndSayWhichIsWhich) {
  const LoggedRun run = run_logged("f9f0" + std::string(50, '9') + std::string(50, '0'), 6, 0.6f);
  ChartRequest request;
  request.compare = true;
  request.steady = true;
  request.implicit = true;
  const ChartData data = chart_data(run.record, request);
  std::size_t solid = 0;
  std::size_t first_comparison = data.lines.size();
  std::vector<std::string> keys;
  for (const ChartData::Key& key : data.keys) keys.push_back(key.label);
  EXPECT_EQ(keys, (std::vector<std::string>{"the run", "exact solution", "Crank-Nicolson",
                                            "steady state"}));
  for (std::size_t i = 0; i < data.lines.size(); ++i) {
    const ChartLine& line = data.lines[i];
    if (line.style == LineStyle::Solid) {
      ++solid;
      EXPECT_LT(i, first_comparison) << "a trace over a comparison";
      continue;
    }
    first_comparison = std::min(first_comparison, i);
    EXPECT_TRUE(line.label.empty());
    if (line.style == LineStyle::DashDot) {
      for (std::size_t j = 0; j < NODE_COUNT; ++j)
        EXPECT_NEAR(line.y[j], 900.0 * (1.0 - double(j) / 101.0), 1e-9);
      continue;
    }
    // Its trace's colour, darker: the batch's trace is the solid line with the same hue.
    const bool hue_kept =
        std::any_of(data.lines.begin(), data.lines.end(), [&](const ChartLine& t) {
          return t.style == LineStyle::Solid && t.colour.r * 11 / 20 == line.colour.r &&
                 t.colour.g * 11 / 20 == line.colour.g && t.colour.b * 11 / 20 == line.colour.b;
        });
    EXPECT_TRUE(hue_kept) << i;
    if (line.style == LineStyle::ShortDashed) {
      for (const double y : line.y) EXPECT_TRUE(y >= -1e-9 && y <= 900.0 + 1e-9) << y;
    }
  }
  EXPECT_EQ(solid, 7U);
  EXPECT_EQ(data.lines.size(), 7U + 6 + 6 + 1);
  const auto& last = run.record.traces.back().temp;
  EXPECT_TRUE(std::any_of(last.begin(), last.end(), [](float t) { return !(t >= 0 && t <= 900); }))
      << "the explicit run at K = 0.6 should have left 0 to 900";
}

// A legend of more lines than two columns hold ends with how many it leaves out.
TEST(ChartData, ALegendOfManyLinesSaysHowManyItLeavesOut) {
  const LoggedRun run = run_logged(TYPICAL_KEYS, 3);
  ChartRequest request;
  request.kind = ChartKind::History;
  for (int node = 0; node < 60; ++node) request.nodes.push_back(node);
  request.compare = true;
  const ChartData data = chart_data(run.record, request);
  std::size_t labelled = 0;
  for (const ChartLine& line : data.lines) labelled += line.label.empty() ? 0 : 1;
  EXPECT_EQ(labelled + data.keys.size() + 1, MAX_LEGEND_ENTRIES);
  EXPECT_EQ(data.legend_more, "and " + std::to_string(60 - labelled) + " more");
  EXPECT_EQ(data.lines.front().label, "node 0");
  request.nodes.resize(20);
  EXPECT_EQ(chart_data(run.record, request).legend_more, "");
}

TEST(ChartData, AHistoryIsEachNodeBatchByBatch) {
  const LoggedRun run = run_logged(TYPICAL_KEYS, 9);
  ChartRequest request;
  request.kind = ChartKind::History;
  request.nodes = {0, 37, 101};
  const ChartData data = chart_data(run.record, request);
  ASSERT_EQ(data.lines.size(), 3U);
  EXPECT_TRUE(data.log_x);
  for (std::size_t i = 0; i < 3; ++i) {
    const ChartLine& line = data.lines[i];
    EXPECT_EQ(line.label, "node " + std::to_string(request.nodes[i]));
    ASSERT_EQ(line.y.size(), run.rows.size());
    for (std::size_t r = 0; r < run.rows.size(); ++r) {
      const auto& row = run.rows[r];
      // Node 101 is read from field 103, past the batch and the steps.
      EXPECT_EQ(static_cast<float>(line.y[r]),
                logged(row[static_cast<std::size_t>(request.nodes[i]) + 2]));
      // Time 0 cannot stand on a log scale: the keyed-in value stands at the left edge.
      const long steps = std::stol(row[1]);
      EXPECT_DOUBLE_EQ(line.x[r], steps == 0 ? data.x_min : fourier_number(0.4f, steps));
    }
  }
  // Sample 0 sits on x_min itself, so sample 1 is the first that must lie clear of the edge.
  EXPECT_LT(data.x_min, data.lines[0].x[1]);
  EXPECT_GT(data.x_max, data.lines[0].x.back());
  // Left out, the nodes are the chart's own choice.
  request.nodes.clear();
  EXPECT_EQ(chart_data(run.record, request).lines.size(), default_history_nodes().size());
}

// The dashed exact line of each node follows that node of the run: where it passes a batch's time
// (between two of its samples, evenly spaced on the log scale) it stands within the scheme's few
// degrees of the batch's value at that node, once the first batch has smoothed the keyed-in steps.
TEST(ChartData, AHistorysExactLineFollowsItsOwnNodeOfTheRun) {
  const LoggedRun run = run_logged(HANDOUT_KEYS, 12);
  ChartRequest request;
  request.kind = ChartKind::History;
  request.nodes = {1, 33, 34, 50, 90};
  request.compare = true;
  const ChartData data = chart_data(run.record, request);
  ASSERT_EQ(data.lines.size(), 2 * request.nodes.size());
  for (std::size_t i = 0; i < request.nodes.size(); ++i) {
    const auto node = static_cast<std::size_t>(request.nodes[i]);
    const ChartLine& dashed = data.lines[request.nodes.size() + i];
    ASSERT_EQ(dashed.style, LineStyle::Dashed);
    for (const Trace& trace : run.record.traces) {
      if (trace.batch < 2) continue;
      const double fo = fourier_number(run.record.diffusion_number, trace.steps);
      const auto after = std::upper_bound(dashed.x.begin(), dashed.x.end(), fo);
      ASSERT_TRUE(after != dashed.x.begin() && after != dashed.x.end());
      const auto s = static_cast<std::size_t>(after - dashed.x.begin());
      const double share = std::log(fo / dashed.x[s - 1]) / std::log(dashed.x[s] / dashed.x[s - 1]);
      const double exact = dashed.y[s - 1] + share * (dashed.y[s] - dashed.y[s - 1]);
      EXPECT_NEAR(exact, trace.temp[node], 4.5) << "node " << node << ", batch " << trace.batch;
    }
  }
}

// In a real wall the time axis is the wall's time: brick 30 cm thick turns Fo into 200400 s each,
// and a whole run's 10.7 days read in days.
TEST(ChartData, ARealWallTakesTheTimeAxisToItsUnits) {
  const LoggedRun run = run_logged(TYPICAL_KEYS, 0);
  ChartRequest request;
  request.kind = ChartKind::History;
  const ChartData plain = chart_data(run.record, request);
  request.wall = parse_wall("brick,30cm").wall;
  const ChartData walled = chart_data(run.record, request);
  ASSERT_EQ(walled.lines.size(), plain.lines.size());
  for (std::size_t i = 0; i < plain.lines[0].x.size(); ++i)
    EXPECT_NEAR(walled.lines[0].x[i], plain.lines[0].x[i] * 200400.0 / 86400.0, 1e-9);
  EXPECT_NEAR(walled.x_max, plain.x_max * 200400.0 / 86400.0, 1e-9);
  EXPECT_EQ(walled.x_label, "time in days in 30cm of brick (log scale)");
  EXPECT_NE(walled.title.find("; 30cm of brick"), std::string::npos) << walled.title;
  EXPECT_NE(walled.subtitle.find("Fo 4.63, 10.7 days"), std::string::npos) << walled.subtitle;
  request.kind = ChartKind::Profiles;
  EXPECT_EQ(chart_data(run.record, request).lines[12].label, "12: Fo 0.0233, 1.30 h");
}

TEST(ChartData, AMapHasAColumnForEachBatchAndARowForEachNode) {
  // A stop_after of 0 sets no limit: the run goes on to its own end, here after 32 batches.
  const LoggedRun run = run_logged(TYPICAL_KEYS, 0, 0.6f);
  ChartRequest request;
  request.kind = ChartKind::Map;
  const ChartData data = chart_data(run.record, request);
  ASSERT_EQ(data.maps.size(), 1U);
  const ChartMap& map = data.maps.front();
  ASSERT_EQ(map.columns.size(), 32U);
  ASSERT_EQ(map.x_edges.size(), 33U);
  ASSERT_EQ(map.y_edges.size(), NODE_COUNT + 1);
  // The outermost edges lie on the end nodes, 0 and 101, not half a cell beyond them.
  EXPECT_EQ(map.y_edges.front(), 0.0);
  EXPECT_EQ(map.y_edges.back(), 101.0);
  // Set when a NaN is met, so the test cannot pass on a run that had none.
  bool blank = false;
  for (std::size_t c = 0; c < map.columns.size(); ++c) {
    const auto& row = run.rows[c + 1];  // batch c + 1
    const double fo = fourier_number(0.6f, std::stol(row[1]));
    // The batch's time must fall strictly inside its column. Where the border between two batches
    // lies is left open.
    EXPECT_LT(map.x_edges[c], fo);
    EXPECT_GT(map.x_edges[c + 1], fo);
    for (std::size_t j = 0; j < NODE_COUNT; ++j) {
      const float t = logged(row[j + 2]);
      // NaN is unequal even to itself, so these cells need a check of their own.
      if (std::isnan(t)) {
        blank = true;
        EXPECT_TRUE(std::isnan(map.columns[c][j]));
      } else {
        EXPECT_EQ(static_cast<float>(map.columns[c][j]), t);
      }
    }
  }
  // The unstable run's NaNs leave their cells blank.
  EXPECT_TRUE(blank);
  EXPECT_NE(data.title.find("K = 0.6, NOT the original 0.4"), std::string::npos) << data.title;
}

TEST(Clip, KeepsWhatIsInsideTheBoxAndCutsTheRest) {
  const Box box{0, 10, 0, 10};
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  using Points = std::vector<std::pair<double, double>>;
  struct Case {
    const char* name;
    std::vector<double> x, y;
    std::vector<Points> pieces;
  };
  // Over the top, the line from (0, 5) to (2, 15) meets y = 10 at x = 1 and comes back through it
  // at x = 3, so one line becomes two pieces. From far below, the crossing is so near x = 1 that a
  // double cannot tell them apart. A point cut off by a NaN stays as a piece of one point.
  const Case cases[] = {
      {"inside", {1, 2, 3}, {1, 5, 2}, {{{1, 1}, {2, 5}, {3, 2}}}},
      {"over the top and back", {0, 2, 4}, {5, 15, 5}, {{{0, 5}, {1, 10}}, {{3, 10}, {4, 5}}}},
      {"from far below", {0, 1}, {-3.4e38, 5}, {{{1 - 5 / (3.4e38 + 5), 0}, {1, 5}}}},
      {"wholly outside", {1, 2}, {20, 30}, {}},
      {"broken by NaN", {1, 2, 3, 4}, {1, nan, 3, 4}, {{{1, 1}}, {{3, 3}, {4, 4}}}},
      {"broken by infinity", {1, 2, 3}, {1, 2, inf}, {{{1, 1}, {2, 2}}}},
  };
  for (const Case& c : cases) {
    const std::vector<Piece> pieces = visible_pieces(c.x, c.y, box);
    // Both sizes are asserted before the loops index the expected pieces by them.
    ASSERT_EQ(pieces.size(), c.pieces.size()) << c.name;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      ASSERT_EQ(pieces[p].size(), c.pieces[p].size()) << c.name << " " << p;
      for (std::size_t i = 0; i < pieces[p].size(); ++i) {
        EXPECT_NEAR(pieces[p][i].first, c.pieces[p][i].first, 1e-9) << c.name;
        EXPECT_NEAR(pieces[p][i].second, c.pieces[p][i].second, 1e-9) << c.name;
      }
    }
  }
}

// The files' own marks; that the same run gives the same bytes is a test of the program itself,
// whose each run draws one chart.
TEST(ChartFile, EachFormatIsWhatItsNameSays) {
  ASSERT_EQ(charts_unavailable(), "");
  const LoggedRun run = run_logged(HANDOUT_KEYS, 3);
  for (const ChartKind kind : {ChartKind::Profiles, ChartKind::History, ChartKind::Map}) {
    ChartRequest request;
    request.kind = kind;
    request.compare = kind != ChartKind::Map;
    request.steady = request.implicit = request.compare;
    const ChartData data = chart_data(run.record, request);
    for (const ChartFormat format : {ChartFormat::Png, ChartFormat::Svg, ChartFormat::Pdf}) {
      const std::string first = draw_chart(data, format);
      const std::string start = first.substr(0, 8);
      switch (format) {
        case ChartFormat::Png:
          EXPECT_EQ(start, "\x89PNG\r\n\x1a\n");
          break;
        case ChartFormat::Svg:
          EXPECT_EQ(start.substr(0, 5), "<?xml");
          break;
        case ChartFormat::Pdf:
          EXPECT_EQ(start.substr(0, 5), "%PDF-");
          // No date of its own, which would differ from run to run.
          EXPECT_EQ(first.find("CreationDate"), std::string::npos);
          break;
      }
    }
  }
}

// What an SVG chart draws: the colours of its stroked paths, those of its filled ones, and whether
// every point of them lies inside the picture as a finite number. The glyphs of the text, defined
// once and placed by reference, are left out.
struct Drawn {
  std::vector<Rgb> strokes, fills;
  bool inside = true;
};

Rgb svg_colour(const std::string& style, const std::string& property) {
  const std::size_t at = style.find(property + ":rgb(");
  if (at == std::string::npos) return {};
  double percent[3] = {};
  std::sscanf(style.c_str() + at + property.size() + 5, "%lf%%,%lf%%,%lf%%", &percent[0],
              &percent[1], &percent[2]);
  const auto byte = [](double p) { return static_cast<std::uint8_t>(std::lround(p * 2.55)); };
  return {byte(percent[0]), byte(percent[1]), byte(percent[2])};
}

Drawn drawn_in_svg(const std::string& svg, double width, double height) {
  Drawn drawn;
  const std::size_t defs_end = svg.find("</defs>");
  for (std::size_t at = svg.find("<path ", defs_end); at != std::string::npos;
       at = svg.find("<path ", at + 1)) {
    const std::size_t style_at = svg.find("style=\"", at) + 7;
    const std::string style = svg.substr(style_at, svg.find('"', style_at) - style_at);
    const std::size_t d_at = svg.find("d=\"", at) + 3;
    std::stringstream path(svg.substr(d_at, svg.find('"', d_at) - d_at));
    std::vector<double> numbers;
    for (std::string word; path >> word;) {
      if (std::isalpha(static_cast<unsigned char>(word[0])) && word != "nan" && word != "inf") {
        continue;
      }
      numbers.push_back(std::strtod(word.c_str(), nullptr));
    }
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      const double limit = i % 2 == 0 ? width : height;
      if (!(numbers[i] >= 0.0 && numbers[i] <= limit)) drawn.inside = false;
    }
    if (style.find("fill:none") != std::string::npos) {
      drawn.strokes.push_back(svg_colour(style, "stroke"));
    } else {
      drawn.fills.push_back(svg_colour(style, "fill"));
    }
  }
  return drawn;
}

bool has_colour(const std::vector<Rgb>& colours, Rgb c) {
  return std::any_of(colours.begin(), colours.end(),
                     [c](Rgb o) { return o.r == c.r && o.g == c.g && o.b == c.b; });
}

// A run at K = 1 goes past the range of a single to infinities and NaN. Every line of its chart,
// the comparisons too, that has a piece inside the axes is drawn in its colour, the map's cells in
// colours from both ends of its scale, and nothing lies outside the picture; the other formats
// draw it too.
TEST(ChartFile, AnUnstableRunDrawsWhatLiesInsideItsAxesAndNothingElse) {
  ASSERT_EQ(charts_unavailable(), "");
  const LoggedRun run = run_logged(TYPICAL_KEYS, 0, 1.0f);
  ASSERT_FALSE(std::isfinite(run.record.traces.back().temp[50]));
  for (const ChartKind kind : {ChartKind::Profiles, ChartKind::History, ChartKind::Map}) {
    SCOPED_TRACE(static_cast<int>(kind));
    ChartRequest request;
    request.kind = kind;
    request.compare = kind != ChartKind::Map;
    request.steady = request.implicit = request.compare;
    const ChartData data = chart_data(run.record, request);
    const Drawn drawn = drawn_in_svg(draw_chart(data, ChartFormat::Svg), 720.0, 540.0);
    EXPECT_TRUE(drawn.inside);
    const Box axes{data.x_min, data.x_max, data.y_min, data.y_max};
    int visible = 0;
    for (const ChartLine& line : data.lines) {
      std::vector<double> x = line.x;
      if (data.log_x) {
        for (double& value : x) value = std::log10(value);
      }
      const Box box =
          data.log_x ? Box{std::log10(axes.x_min), std::log10(axes.x_max), axes.y_min, axes.y_max}
                     : axes;
      // A lone point is a line only where the line has marks.
      const std::vector<Piece> pieces = visible_pieces(x, line.y, box);
      if (!std::any_of(pieces.begin(), pieces.end(),
                       [&line](const Piece& piece) { return piece.size() > 1 || line.marks; })) {
        continue;
      }
      ++visible;
      EXPECT_TRUE(has_colour(drawn.strokes, line.colour)) << line.label;
    }
    if (kind == ChartKind::Map) {
      ASSERT_EQ(data.maps.size(), 1U);
      std::vector<Rgb> colours;
      for (const Rgb fill : drawn.fills) {
        if (!has_colour(colours, fill)) colours.push_back(fill);
      }
      EXPECT_GE(colours.size(), 3U);  // the background and both ends of the scale
    } else {
      EXPECT_GT(visible, 1);
    }
    EXPECT_EQ(draw_chart(data, ChartFormat::Png).substr(0, 4), "\x89PNG");
    EXPECT_EQ(draw_chart(data, ChartFormat::Pdf).substr(0, 5), "%PDF-");
  }
}

// Every glyph of the text above the plot lies inside the page: from its place to its own right
// edge (the furthest point of its outline), in an SVG chart.
bool text_above_plot_inside(const std::string& svg, double width, double plot_top) {
  std::vector<std::pair<std::string, double>> right_edges;  // each glyph's id and right edge
  for (std::size_t at = svg.find("<symbol "); at != std::string::npos;
       at = svg.find("<symbol ", at + 1)) {
    const std::size_t id_at = svg.find("id=\"", at) + 4;
    const std::string id = svg.substr(id_at, svg.find('"', id_at) - id_at);
    const std::size_t end = svg.find("</symbol>", at);
    double right = 0.0;
    const std::size_t d_at = svg.find("d=\"", at);
    if (d_at < end) {
      std::stringstream path(svg.substr(d_at + 3, svg.find('"', d_at + 3) - d_at - 3));
      int index = 0;
      for (std::string word; path >> word;) {
        if (std::isalpha(static_cast<unsigned char>(word[0]))) continue;
        if (index++ % 2 == 0) right = std::max(right, std::strtod(word.c_str(), nullptr));
      }
    }
    right_edges.emplace_back(id, right);
  }
  int glyphs = 0;
  for (std::size_t at = svg.find("<use xlink:href=\"#"); at != std::string::npos;
       at = svg.find("<use xlink:href=\"#", at + 1)) {
    const std::size_t id_at = at + 18;
    const std::string id = svg.substr(id_at, svg.find('"', id_at) - id_at);
    const double x = std::strtod(svg.c_str() + svg.find("x=\"", at) + 3, nullptr);
    const double y = std::strtod(svg.c_str() + svg.find("y=\"", at) + 3, nullptr);
    if (y >= plot_top) continue;
    ++glyphs;
    double right = 0.0;
    for (const auto& [name, edge] : right_edges) {
      if (name == id) right = edge;
    }
    if (x < 0.0 || x + right > width) return false;
  }
  return glyphs > 0;
}

// A wide legend pushes the plot's middle far left of the page's: a long title and subtitle
// stay inside the page all the same, moved in or split after a "; ".
TEST(ChartFile, ALongTitleAndSubtitleStayInsideThePage) {
  ASSERT_EQ(charts_unavailable(), "");
  const LoggedRun run = run_logged(TYPICAL_KEYS, 20);
  ChartRequest request;
  request.kind = ChartKind::Profiles;
  request.wall = parse_wall("stainless,30cm").wall;
  const ChartData plain = chart_data(run.record, request);
  const std::string longer = "; and a good deal more to say about this wall and its faces";
  struct Case {
    const char* what;
    std::string title, subtitle;
  };
  const Case cases[] = {
      {"as the run gives them", plain.title, plain.subtitle},
      {"too long for one line", plain.title + longer, plain.subtitle + longer + longer},
  };
  for (const Case& c : cases) {
    ChartData data = plain;
    data.title = c.title;
    data.subtitle = c.subtitle;
    // The plot's top edge is 0.86 of the page's height up from its foot.
    EXPECT_TRUE(text_above_plot_inside(draw_chart(data, ChartFormat::Svg), 720.0, 540.0 * 0.14))
        << c.what;
  }
}

}  // namespace
}  // namespace tervanok
