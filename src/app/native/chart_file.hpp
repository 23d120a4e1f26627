// The chart of --chart, as the native program makes it: checked before the run, drawn after it.
#pragma once

#include <string>

#include "analysis/run_record.hpp"
#include "app/options.hpp"

namespace tervanok {

// Empty when the chart that the options ask for can be made here; else the one line why not.
std::string chart_unavailable(const Options& options);

// The chart's file, whole. Throws std::runtime_error when it cannot be drawn.
std::string make_chart(const RunRecord& record, const Options& options);

}  // namespace tervanok
