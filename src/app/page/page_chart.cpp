// The page's live chart and its comparison log, from the record of the run: the chart's data is
// made by the same code as the native charts' and handed to the page as JSON, which draws it as
// SVG; the log is the same CSV as --compare-log's.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/wall.hpp"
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

std::string style_name(LineStyle style) {
  switch (style) {
    case LineStyle::Dashed:
      return "dashed";
    case LineStyle::ShortDashed:
      return "short-dashed";
    case LineStyle::DashDot:
      return "dash-dot";
    case LineStyle::Solid:
      break;
  }
  return "solid";
}

void put_colour(std::string& out, const Rgb& colour) {
  char text[16];
  std::snprintf(text, sizeof text, "\"#%02x%02x%02x\"", colour.r, colour.g, colour.b);
  out += text;
}

std::string chart_json(const ChartData& data) {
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
    out += ",\"style\":";
    put_text(out, style_name(line.style));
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
  out += "],\"keys\":[";
  for (std::size_t i = 0; i < data.keys.size(); ++i) {
    if (i > 0) out += ',';
    out += "{\"label\":";
    put_text(out, data.keys[i].label);
    out += ",\"style\":";
    put_text(out, style_name(data.keys[i].style));
    out += '}';
  }
  out += "],\"legendMore\":";
  put_text(out, data.legend_more);
  out += '}';
  return out;
}

// In memory that the page frees; null when there is no room for it.
char* page_copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace

}  // namespace tervanok

// The chart of the record that the page was given, as JSON, its times in the `wall` of --wall
// too where it names one (empty for none): `kind` 0 for the profiles, 1 for the
// history at `node_count` nodes from `nodes`, 2 for the map; `beside` what is drawn beside the
// run, by its bits: 1 the exact solution, 2 the steady state, 4 the implicit scheme. Null when
// there is no room for it. It never waits, so the page may call it while the program sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE char* tervanok_page_chart(const void* record, int kind, int beside,
                                                          const int* nodes, int node_count,
                                                          const char* wall) {
  try {
    const auto& run = *static_cast<const tervanok::RunRecord*>(record);
    tervanok::ChartRequest request;
    request.kind = kind == 1   ? tervanok::ChartKind::History
                   : kind == 2 ? tervanok::ChartKind::Map
                               : tervanok::ChartKind::Profiles;
    request.compare = (beside & 1) != 0;
    request.steady = (beside & 2) != 0;
    request.implicit = (beside & 4) != 0;
    request.wall = tervanok::parse_wall(wall).wall;
    for (int i = 0; i < node_count; ++i) {
      if (nodes[i] >= 0 && nodes[i] < static_cast<int>(tervanok::NODE_COUNT)) {
        request.nodes.push_back(nodes[i]);
      }
    }
    return tervanok::page_copy(tervanok::chart_json(tervanok::chart_data(run, request)));
  } catch (...) {
    return nullptr;
  }
}

// The comparison log of the record, as --compare-log writes it with the `wall` of --wall (empty
// for none); null when there is no room.
extern "C" EMSCRIPTEN_KEEPALIVE char* tervanok_page_compare_log(const void* record,
                                                                const char* wall) {
  try {
    return tervanok::page_copy(tervanok::compare_log(
        *static_cast<const tervanok::RunRecord*>(record), tervanok::parse_wall(wall).wall));
  } catch (...) {
    return nullptr;
  }
}
