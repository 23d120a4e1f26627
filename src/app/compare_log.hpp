// The comparison log: every trace of the run beside the exact solution at its time, as CSV.
#pragma once

#include <optional>
#include <string>

#include "analysis/run_record.hpp"
#include "analysis/wall.hpp"

namespace tervanok {

// Each row: the profile log's columns (batch, steps, t0 to t101, exactly as the profile log has
// them), then the time (K times the steps, in node spacings squared over the diffusivity), the
// Fourier number, the largest difference between the run and the exact solution over the nodes
// and the node where it is, then the exact solution exact0 to exact101. A run whose temperatures
// have left the range of a single shows inf or nan as its difference. With a real wall, its time
// in seconds comes last, the columns before it the same as without.
std::string compare_log(const RunRecord& record, const std::optional<Wall>& wall = {});

}  // namespace tervanok
