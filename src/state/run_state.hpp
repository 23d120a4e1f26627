// The one record that holds the whole state of a run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tervanok {

// Node 0 is the left face, 1 to 100 the interior, 101 the right face.
inline constexpr std::size_t NODE_COUNT = 102;

// Every use asks only whether a face is Insulated; anything else behaves as Fixed.
enum class SideMode { Insulated, Fixed };

// The diffusion number of the program as it was written: the single nearest to 0.4.
inline constexpr float ORIGINAL_DIFFUSION_NUMBER = 0.4f;

struct RunState {
  std::array<float, NODE_COUNT> temp{};
  std::array<float, NODE_COUNT> next_temp{};
  float diffusion_number = 0.0f;
  float steps_per_plot = 0.0f;
  float growth_factor = 0.0f;
  SideMode left_mode = SideMode::Fixed;
  SideMode right_mode = SideMode::Fixed;
  std::int16_t node = 0;
  std::int16_t batch_steps = 0;
  std::int16_t step_index = 0;
};

// The temperature of a node, indexed by the 16-bit loop counter that the node loops use.
inline float& temp_at(RunState& state, std::int16_t node) {
  return state.temp[static_cast<std::size_t>(node)];
}

}  // namespace tervanok
