// The chart of --chart, as the native program makes it: checked before the run, drawn after it.
#include "app/native/chart_file.hpp"

#include <stdexcept>

#ifdef TERVANOK_HAVE_CHARTS
#include "app/native/module.hpp"
#include "app/quoted.hpp"
#include "chart/chart_data.hpp"
#endif

namespace tervanok {

#ifdef TERVANOK_HAVE_CHARTS

// The charts are a module opened only here, so that a run without --chart loads none of PLplot's
// libraries.
constexpr const char* CHART_MODULE = "tervanok-chart.so";

std::string chart_unavailable(const Options& options) {
  if (options.chart.empty()) return {};
  std::string why;
  const auto unavailable = reinterpret_cast<void (*)(std::string*)>(
      module_entry(CHART_MODULE, "tervanok_charts_unavailable", why));
  if (unavailable != nullptr) unavailable(&why);
  return why;
}

std::string make_chart(const RunRecord& record, const Options& options) {
  ChartRequest request;
  request.kind = options.chart_kind;
  request.nodes = options.chart_nodes;
  request.compare = options.compare_analytic;
  request.steady = options.compare_steady || options.compare_analytic;
  request.implicit = options.compare_implicit;
  request.wall = options.wall;
  std::string why;
  using Draw = bool (*)(const RunRecord*, const ChartRequest*, const char*, std::string*);
  const auto draw = reinterpret_cast<Draw>(module_entry(CHART_MODULE, "tervanok_draw_chart", why));
  if (draw == nullptr) throw std::runtime_error(why);
  std::string bytes;
  if (!draw(&record, &request, options.chart.c_str(), &bytes)) {
    throw std::runtime_error("no chart format for " + quoted_input(options.chart));
  }
  return bytes;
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
