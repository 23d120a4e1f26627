// What the line beside the emulated screen says: where a run is, and how it ended.
#include "app/run_status.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/analytic.hpp"
#include "state/run_state.hpp"

namespace tervanok {

namespace {

constexpr const char* DOT = " \u00B7 ";

// The Fourier number of a time, in three significant digits, never an exponent: "0", "0.000314",
// "0.0233", "4.63".
std::string fourier_text(long steps, float diffusion_number) {
  const double fourier = fourier_number(diffusion_number, steps);
  if (!(fourier > 0.0) || !std::isfinite(fourier)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3g", fourier);
    return text;
  }
  return three_digits(fourier);
}

std::string steps_text(long steps) {
  return std::to_string(steps) + (steps == 1 ? " step" : " steps");
}

// Where the run was when it ended: the last trace on the screen.
std::string where_text(const RunProgress& progress) {
  switch (progress.phase) {
    case RunPhase::Questions:
      return "at the side questions";
    case RunPhase::Sweep:
      return "at node " + std::to_string(progress.node) + " of 100";
    case RunPhase::Batches:
      if (progress.batch == 0) return "before the first batch was traced";
      return "after batch " + std::to_string(progress.batch) + " (" + steps_text(progress.steps) +
             ")";
  }
  return {};
}

}  // namespace

std::string status_text(const RunProgress& progress, const std::optional<Wall>& wall) {
  switch (progress.phase) {
    case RunPhase::Questions:
      return {};
    case RunPhase::Sweep:
      return "node " + std::to_string(progress.node) + " of 100";
    case RunPhase::Batches:
      return "batch " + std::to_string(progress.batch) + DOT + steps_text(progress.steps) + DOT +
             "Fo = " + fourier_text(progress.steps, progress.diffusion_number) +
             (wall ? DOT + std::string("t = ") +
                         duration_text(
                             wall_seconds(*wall, progress.diffusion_number, progress.steps))
                   : std::string());
  }
  return {};
}

std::string shown_status(const RunProgress& progress, const std::optional<Wall>& wall) {
  std::string text = status_text(progress, wall);
  if (progress.phase == RunPhase::Questions ||
      progress.diffusion_number == ORIGINAL_DIFFUSION_NUMBER) {
    return text;
  }
  // The fewest digits that read back as the same single: as the lesson most likely wrote it.
  char k[32] = "";
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(k, sizeof k, "%.*g", digits, static_cast<double>(progress.diffusion_number));
    if (std::strtof(k, nullptr) == progress.diffusion_number) break;
  }
  return text + (text.empty() ? "" : DOT) + "K = " + k + ", not the original 0.4";
}

std::string end_text(EndReason reason, const RunProgress& progress) {
  const std::string where = where_text(progress);
  switch (reason) {
    case EndReason::Stopped:
      return "Stopped by a key " + where;
    case EndReason::Overflow:
      return "Ended with Overflow " + where;
    case EndReason::IllegalFunctionCall:
      return "Ended with Illegal function call: this display cannot show the plot";
    case EndReason::InputEnded:
      return "The keys ran out " + where;
    case EndReason::DisplayClosed:
      return "The window was closed " + where;
    case EndReason::DisplayLost:
      return "The display went away " + where;
    case EndReason::Signalled:
      return "Ended by a signal " + where;
  }
  return {};
}

namespace {

std::string face_text(SideMode mode, float temperature) {
  if (mode == SideMode::Insulated) return "insulated";
  char text[32];
  std::snprintf(text, sizeof text, "fixed at %.0f\u00B0", static_cast<double>(temperature));
  return text;
}

}  // namespace

AroundPicture around_plot(const RunProgress& progress, const Screen& screen) {
  AroundPicture around;
  if (progress.phase == RunPhase::Questions) return around;
  // The plot's grid: a line every 100 degrees, and every 10 nodes between the faces at 0 and 101.
  for (int degrees = 900; degrees >= 0; degrees -= 100) {
    around.temperatures.push_back(
        {static_cast<int>(screen.to_pixel(Point{0.0, static_cast<double>(degrees)}).y),
         std::to_string(degrees)});
  }
  constexpr int RIGHT_FACE = static_cast<int>(NODE_COUNT) - 1;
  for (int node = 0; node <= RIGHT_FACE; node = node == 90 ? RIGHT_FACE : node + 10) {
    around.nodes.push_back(
        {static_cast<int>(screen.to_pixel(Point{static_cast<double>(node), 0.0}).x),
         std::to_string(node)});
  }
  around.temperature_unit = "degrees";
  around.node_unit = "node";
  around.left_face = face_text(progress.left_mode, progress.left_temperature);
  around.right_face = face_text(progress.right_mode, progress.right_temperature);
  return around;
}

std::string hold_text(EndReason reason, const RunProgress& progress) {
  // A stopped run may go on past its stop; the line says so, and still fits 80 columns.
  if (reason == EndReason::Stopped) {
    const std::string where = progress.batch == 0 ? "before batch 1" : where_text(progress);
    return "Stopped " + where + DOT + "R: again" + DOT + "G: go on" + DOT + "other keys: leave";
  }
  return end_text(reason, progress) + DOT + "R: again" + DOT + "other keys: leave";
}

}  // namespace tervanok
