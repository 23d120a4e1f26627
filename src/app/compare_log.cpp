// The comparison log: every trace of the run beside the exact solution at its time, as CSV.
#include "app/compare_log.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "analysis/analytic.hpp"
#include "app/profile_log.hpp"

namespace tervanok {

namespace {

// Nine significant digits: more than the run's singles hold, fewer than a double's noise.
std::string decimal(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

std::string compare_log(const RunRecord& record, const std::optional<Wall>& wall) {
  std::string header = profile_log_header();
  header.pop_back();
  header += ",time,fourier,max_difference,max_difference_node";
  for (std::size_t i = 0; i < NODE_COUNT; ++i) header += ",exact" + std::to_string(i);
  if (wall) header += ",seconds";
  std::string text = header + "\n";
  if (record.traces.empty()) return text;

  // The earliest trace after the start decides how many modes the series needs.
  double earliest = 0.0;
  for (const Trace& trace : record.traces) {
    const double t = time_of(record.diffusion_number, trace.steps);
    if (t > 0.0 && (earliest == 0.0 || t < earliest)) earliest = t;
  }
  const ExactSolution exact(record.left_mode, record.right_mode, record.traces.front().temp,
                            earliest);
  for (const Trace& trace : record.traces) {
    const double t = time_of(record.diffusion_number, trace.steps);
    const std::array<double, NODE_COUNT> u = exact.at(t);
    // A NaN anywhere makes the largest difference NaN, rather than being passed over.
    double largest = 0.0;
    std::size_t where = 0;
    for (std::size_t i = 0; i < NODE_COUNT; ++i) {
      const double difference = std::fabs(static_cast<double>(trace.temp[i]) - u[i]);
      if (std::isnan(difference)) {
        largest = std::numeric_limits<double>::quiet_NaN();
        where = i;
        break;
      }
      if (difference > largest) {
        largest = difference;
        where = i;
      }
    }
    std::string row = profile_log_row(trace.batch, trace.steps, trace.temp);
    row.pop_back();
    row += "," + decimal(t) + "," + decimal(fourier_number(record.diffusion_number, trace.steps)) +
           "," + decimal(largest) + "," + std::to_string(where);
    for (const double value : u) row += "," + decimal(value);
    if (wall) row += "," + seconds_column(*wall, record.diffusion_number, trace.steps);
    text += row + "\n";
  }
  return text;
}

}  // namespace tervanok
