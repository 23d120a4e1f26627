// The page's live chart and its comparison log, from the record of the run: the chart's data is
// made by the same code as the native charts' and handed to the page as JSON, which draws it as
// SVG; the log is the same CSV as --compare-log's.
#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/analytic.hpp"
#include "app/compare_log.hpp"
#include "chart/chart_data.hpp"

namespace tervanok {

namespace {

// Nine significant digits, as the comparison log has them: a single's every digit, and more than
// the exact solution's series can vouch for. What is not a number, JSON cannot say: null.
void put_number(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  out += text;
}

void put_text(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  out += '"';
}

void put_numbers(std::string& out, const std::vector<double>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ',';
    put_number(out, values[i]);
  }
  out += ']';
}

void put_colour(std::string& out, const Rgb& colour) {
  char text[16];
  std::snprintf(text, sizeof text, "\"#%02x%02x%02x\"", colour.r, colour.g, colour.b);
  out += text;
}

std::string chart_json(const ChartData& data, const std::vector<double>& steady) {
  std::string out = "{\"title\":";
  put_text(out, data.title);
  out += ",\"subtitle\":";
  put_text(out, data.subtitle);
  out += ",\"xLabel\":";
  put_text(out, data.x_label);
  out += ",\"yLabel\":";
  put_text(out, data.y_label);
  out += ",\"x\":[";
  put_number(out, data.x_min);
  out += ',';
  put_number(out, data.x_max);
  out += "],\"y\":[";
  put_number(out, data.y_min);
  out += ',';
  put_number(out, data.y_max);
  out += "],\"logX\":";
  out += data.log_x ? "true" : "false";
  out += ",\"lines\":[";
  for (std::size_t i = 0; i < data.lines.size(); ++i) {
    const ChartLine& line = data.lines[i];
    if (i > 0) out += ',';
    out += "{\"label\":";
    put_text(out, line.label);
    out += ",\"colour\":";
    put_colour(out, line.colour);
    out += ",\"dashed\":";
    out += line.dashed ? "true" : "false";
    out += ",\"marks\":";
    out += line.marks ? "true" : "false";
    out += ",\"width\":";
    put_number(out, line.width);
    out += ",\"x\":";
    put_numbers(out, line.x);
    out += ",\"y\":";
    put_numbers(out, line.y);
    out += '}';
  }
  out += "],\"maps\":[";
  for (std::size_t i = 0; i < data.maps.size(); ++i) {
    const ChartMap& map = data.maps[i];
    if (i > 0) out += ',';
    out += "{\"xEdges\":";
    put_numbers(out, map.x_edges);
    out += ",\"yEdges\":";
    put_numbers(out, map.y_edges);
    out += ",\"low\":";
    put_number(out, map.low);
    out += ",\"high\":";
    put_number(out, map.high);
    out += ",\"scaleLabel\":";
    put_text(out, map.scale_label);
    out += ",\"columns\":[";
    for (std::size_t c = 0; c < map.columns.size(); ++c) {
      if (c > 0) out += ',';
      put_numbers(out, map.columns[c]);
    }
    out += "]}";
  }
  out += "],\"steady\":";
  put_numbers(out, steady);
  out += '}';
  return out;
}

// The state the wall settles to: the exact solution long after every mode but the one that never
// fades (the mean, between insulated faces) has died away.
std::vector<double> steady_state(const RunRecord& record) {
  if (record.traces.empty()) return {};
  constexpr double LONG_AFTER = 1e12;
  const ExactSolution exact(record.left_mode, record.right_mode, record.traces.front().temp,
                            LONG_AFTER);
  const std::array<double, NODE_COUNT> u = exact.at(LONG_AFTER);
  return {u.begin(), u.end()};
}

// In memory that the page frees; null when there is no room for it.
char* page_copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

}  // namespace tervanok

// The chart of the record that the page was given, as JSON: `kind` 0 for the profiles, 1 for the
// history at `node_count` nodes from `nodes`, 2 for the map; `compare` for the exact solution
// beside the run. The steady state comes with it, for the page to draw where asked. Null when
// there is no room for it. It never waits, so the page may call it while the program sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE char* tervanok_page_chart(const void* record, int kind, int compare,
                                                          const int* nodes, int node_count) {
  try {
    const auto& run = *static_cast<const tervanok::RunRecord*>(record);
    tervanok::ChartRequest request;
    request.kind = kind == 1   ? tervanok::ChartKind::History
                   : kind == 2 ? tervanok::ChartKind::Map
                               : tervanok::ChartKind::Profiles;
    request.compare = compare != 0;
    for (int i = 0; i < node_count; ++i) {
      if (nodes[i] >= 0 && nodes[i] < static_cast<int>(tervanok::NODE_COUNT)) {
        request.nodes.push_back(nodes[i]);
      }
    }
    return tervanok::page_copy(
        tervanok::chart_json(tervanok::chart_data(run, request), tervanok::steady_state(run)));
  } catch (...) {
    return nullptr;
  }
}

// The comparison log of the record, as --compare-log writes it; null when there is no room.
extern "C" EMSCRIPTEN_KEEPALIVE char* tervanok_page_compare_log(const void* record) {
  try {
    return tervanok::page_copy(
        tervanok::compare_log(*static_cast<const tervanok::RunRecord*>(record)));
  } catch (...) {
    return nullptr;
  }
}
