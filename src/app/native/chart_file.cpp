// The chart of --chart, as the native program makes it: checked before the run, drawn after it.
#include "app/native/chart_file.hpp"

#include <stdexcept>

#ifdef TERVANOK_HAVE_CHARTS
#include "chart/chart_data.hpp"
#include "chart/chart_draw.hpp"
#endif

namespace tervanok {

#ifdef TERVANOK_HAVE_CHARTS

std::string chart_unavailable(const Options& options) {
  if (options.chart.empty()) return {};
  return charts_unavailable();
}

std::string make_chart(const RunRecord& record, const Options& options) {
  ChartRequest request;
  switch (options.chart_kind) {
    case ChartChoice::Profiles:
      request.kind = ChartKind::Profiles;
      break;
    case ChartChoice::History:
      request.kind = ChartKind::History;
      break;
    case ChartChoice::Map:
      request.kind = ChartKind::Map;
      break;
  }
  request.nodes = options.chart_nodes;
  request.compare = options.compare_analytic;
  const auto format = chart_format_for(options.chart);
  if (!format) throw std::runtime_error("no chart format for '" + options.chart + "'");
  return draw_chart(chart_data(record, request), *format);
}

#else

std::string chart_unavailable(const Options& options) {
  if (options.chart.empty()) return {};
  return "tervanok: this tervanok was built without charts (it needs PLplot and cairo)";
}

std::string make_chart(const RunRecord&, const Options&) {
  throw std::runtime_error("this tervanok was built without charts");
}

#endif

}  // namespace tervanok
