// The profile log: the temperatures of every node, as CSV, after the entry and every batch.
#pragma once

#include <array>
#include <string>

#include "analysis/run_record.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// "batch,steps,t0,...,t101" and its line end.
std::string profile_log_header();

// One row: the batch, the steps run so far and each temperature in the shortest decimal that
// reads back as the same single.
std::string profile_log_row(int batch, long steps, const RunState& state);
std::string profile_log_row(int batch, long steps, const std::array<float, NODE_COUNT>& temp);

// The whole log of a run's record: the header and a row for each trace, as the rows written one
// by one as the run went (the page writes its log so, only when it is saved).
std::string profile_log(const RunRecord& record);

}  // namespace tervanok
