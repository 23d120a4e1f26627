// The profile log: the temperatures of every node, as CSV, after the entry and every batch.
#include "app/profile_log.hpp"

#include <cstdio>

#include "app/shortest_single.hpp"

namespace tervanok {

std::string profile_log_header(const std::optional<Wall>& wall) {
  std::string header = "batch,steps";
  for (std::size_t i = 0; i < NODE_COUNT; ++i) header += ",t" + std::to_string(i);
  return header + (wall ? ",seconds\n" : "\n");
}

namespace {

// The row with the time in the wall after its temperatures, where a wall is given.
std::string with_seconds(std::string row, const std::optional<Wall>& wall, float diffusion_number,
                         long steps) {
  if (!wall) return row;
  row.pop_back();
  return row + "," + seconds_column(*wall, diffusion_number, steps) + "\n";
}

}  // namespace

std::string profile_log_row(int batch, long steps, const RunState& state,
                            const std::optional<Wall>& wall) {
  return with_seconds(profile_log_row(batch, steps, state.temp), wall, state.diffusion_number,
                      steps);
}

std::string seconds_column(const Wall& wall, float diffusion_number, long steps) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", wall_seconds(wall, diffusion_number, steps));
  return text;
}

std::string profile_log_row(int batch, long steps, const std::array<float, NODE_COUNT>& temp) {
  std::string row = std::to_string(batch) + "," + std::to_string(steps);
  char text[SHORTEST_SINGLE_MAX + 1];
  text[0] = ',';
  for (const float t : temp) row.append(text, write_shortest_single(text + 1, t));
  row += '\n';
  return row;
}

std::string profile_log(const RunRecord& record, const std::optional<Wall>& wall) {
  std::string log = profile_log_header(wall);
  for (const Trace& trace : record.traces) {
    log += with_seconds(profile_log_row(trace.batch, trace.steps, trace.temp), wall,
                        record.diffusion_number, trace.steps);
  }
  return log;
}

}  // namespace tervanok
