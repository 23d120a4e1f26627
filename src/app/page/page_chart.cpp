// The page's live chart and its comparison log, from the record of the run: the chart's data is
// made by the same code as the native charts' and handed to the page as JSON, which draws it as
// SVG; the log is the same CSV as --compare-log's.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/wall.hpp"
#include "app/compare_log.hpp"
#include "app/page/page_copy.hpp"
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

// Each kind of value the chart hands the page, as JSON; a list of any of them as a JSON list.
void put_value(std::string& out, double value) { put_number(out, value); }
void put_value(std::string& out, const std::string& text) { put_text(out, text); }
void put_value(std::string& out, bool flag) { out += flag ? "true" : "false"; }
void put_value(std::string& out, LineStyle style) { put_text(out, style_name(style)); }
void put_value(std::string& out, const Rgb& colour) {
  char text[16];
  std::snprintf(text, sizeof text, "\"#%02x%02x%02x\"", colour.r, colour.g, colour.b);
  out += text;
}
void put_value(std::string& out, const ChartLine& line);
void put_value(std::string& out, const ChartMap& map);
void put_value(std::string& out, const ChartData::Key& key);
template <typename T>
void put_value(std::string& out, const std::vector<T>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    put_value(out, items[i]);
  }
  out += ']';
}

// A JSON object, member by member: each name and value in one call, the braces and commas here.
// The object is closed when it goes.
class JsonObject {
 public:
  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;
  ~JsonObject() { out_ += '}'; }

  template <typename T>
  JsonObject& put(const char* name, const T& value) {
    out_ += first_ ? "\"" : ",\"";
    first_ = false;
    out_ += name;
    out_ += "\":";
    put_value(out_, value);
    return *this;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

void put_value(std::string& out, const ChartLine& line) {
  JsonObject(out)
      .put("label", line.label)
      .put("colour", line.colour)
      .put("style", line.style)
      .put("marks", line.marks)
      .put("width", line.width)
      .put("x", line.x)
      .put("y", line.y);
}

void put_value(std::string& out, const ChartMap& map) {
  JsonObject(out)
      .put("xEdges", map.x_edges)
      .put("yEdges", map.y_edges)
      .put("low", map.low)
      .put("high", map.high)
      .put("scaleLabel", map.scale_label)
      .put("columns", map.columns);
}

void put_value(std::string& out, const ChartData::Key& key) {
  JsonObject(out).put("label", key.label).put("style", key.style);
}

std::string chart_json(const ChartData& data) {
  std::string out;
  JsonObject(out)
      .put("title", data.title)
      .put("subtitle", data.subtitle)
      .put("xLabel", data.x_label)
      .put("yLabel", data.y_label)
      .put("x", std::vector<double>{data.x_min, data.x_max})
      .put("y", std::vector<double>{data.y_min, data.y_max})
      .put("logX", data.log_x)
      .put("lines", data.lines)
      .put("maps", data.maps)
      .put("keys", data.keys)
      .put("legendMore", data.legend_more);
  return out;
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
  return tervanok::page_text([&] {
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
    return tervanok::chart_json(tervanok::chart_data(run, request));
  });
}

// The comparison log of the record, as --compare-log writes it with the `wall` of --wall (empty
// for none); null when there is no room.
extern "C" EMSCRIPTEN_KEEPALIVE char* tervanok_page_compare_log(const void* record,
                                                                const char* wall) {
  return tervanok::page_text([&] {
    return tervanok::compare_log(*static_cast<const tervanok::RunRecord*>(record),
                                 tervanok::parse_wall(wall).wall);
  });
}
