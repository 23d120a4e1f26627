// The profile log: the temperatures of every node, as CSV, after the entry and every batch.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "analysis/run_record.hpp"
#include "analysis/wall.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// "batch,steps,t0,...,t101" and its line end; with a real wall, ",seconds" after them.
std::string profile_log_header(const std::optional<Wall>& wall = {});

// One row: the batch, the steps run so far and each temperature in the shortest decimal that
// reads back as the same single; with a real wall, the time in it in seconds after them, so that
// the columns before it are the same with a wall or without.
std::string profile_log_row(int batch, long steps, const RunState& state,
                            const std::optional<Wall>& wall = {});
std::string profile_log_row(int batch, long steps, const std::array<float, NODE_COUNT>& temp);

// The whole log of a run's record: the header and a row for each trace, as the rows written one
// by one as the run went (the page writes its log so, only when it is saved).
// With a real wall, each row's time in it last, as profile_log_row writes it.
std::string profile_log(const RunRecord& record, const std::optional<Wall>& wall = {});

// The time in seconds of a row, as the logs write it: nine significant digits.
std::string seconds_column(const Wall& wall, float diffusion_number, long steps);

}  // namespace tervanok
