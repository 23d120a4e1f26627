// The charts as a module of their own, opened only when a run asks for a chart, so that PLplot,
// cairo and what they load stay out of every other run.
#include <string>

#include "chart/chart_data.hpp"
#include "chart/chart_draw.hpp"

// Empty in `why` when charts can be drawn here; else the one line that says why not.
extern "C" __attribute__((visibility("default"))) void tervanok_charts_unavailable(
    std::string* why) {
  *why = tervanok::charts_unavailable();
}

// The chart's file for `path`'s format, whole; false where `path` names no format. What drawing
// throws reaches the program as it is.
extern "C" __attribute__((visibility("default"))) bool tervanok_draw_chart(
    const tervanok::RunRecord* record, const tervanok::ChartRequest* request, const char* path,
    std::string* bytes) {
  const auto format = tervanok::chart_format_for(path);
  if (!format) return false;
  *bytes = tervanok::draw_chart(tervanok::chart_data(*record, *request), *format);
  return true;
}
