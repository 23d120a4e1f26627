// What a run computed, kept for what is made of it afterwards: the faces, the diffusion number and
// every traced profile with its batch and steps.
#pragma once

#include <array>
#include <vector>

#include "state/run_state.hpp"

namespace tervanok {

struct Trace {
  int batch = 0;   // 0: the profile as keyed in
  long steps = 0;  // steps run when it was traced
  std::array<float, NODE_COUNT> temp{};
};

struct RunRecord {
  SideMode left_mode = SideMode::Fixed;
  SideMode right_mode = SideMode::Fixed;
  float diffusion_number = 0.0f;
  std::vector<Trace> traces;  // in the order traced; the first is the keyed-in profile
};

// Adds the state's profile as a trace; the first one also takes the faces and the diffusion
// number, which no later step changes.
inline void record_trace(RunRecord& record, int batch, long steps, const RunState& state) {
  if (record.traces.empty()) {
    record.left_mode = state.left_mode;
    record.right_mode = state.right_mode;
    record.diffusion_number = state.diffusion_number;
  }
  record.traces.push_back(Trace{batch, steps, state.temp});
}

}  // namespace tervanok
