// The profile log: the temperatures of every node, as CSV, after the entry and every batch.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "state/run_state.hpp"

namespace tervanok {

// "batch,steps,t0,...,t101" and its line end.
std::string profile_log_header();

// One row: the batch, the steps run so far and each temperature in the shortest decimal that
// reads back as the same single.
std::string profile_log_row(int batch, long steps, const RunState& state);
std::string profile_log_row(int batch, long steps, const std::array<float, NODE_COUNT>& temp);

// Takes a row as its numbers, to be written as profile_log_row writes them when it is asked for.
using ProfileRowKeeper =
    std::function<void(int batch, long steps, const std::array<float, NODE_COUNT>& temp)>;

}  // namespace tervanok
