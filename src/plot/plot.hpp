// The plot: the graphics frame with its grid and walls, the keyed-in profile and its traces.
#pragma once

#include <array>
#include <cstdint>

#include "console/console.hpp"
#include "state/run_state.hpp"

namespace tervanok {

inline constexpr int ATTR_BACKGROUND = 0;
inline constexpr int ATTR_PROFILE = 1;
inline constexpr int ATTR_WALL = 2;
inline constexpr int ATTR_GRID = 3;

// The attributes from the one that matters most to the one that matters least, for a display too
// coarse to show every pixel: the profile is what the plot is drawn for, the walls say where the
// wall ends, the grid only helps to read it off, and the background is the paper.
inline constexpr std::array<std::uint8_t, 4> ATTRIBUTES_BY_IMPORTANCE = {
    ATTR_PROFILE, ATTR_WALL, ATTR_GRID, ATTR_BACKGROUND};

// Switches to the graphics screen and draws its palette, world window, grid and walls.
void draw_plot_frame(Console& console, RunState& state);

// The two wall bands, drawn again over whatever the traces left on them.
void draw_walls(Console& console, RunState& state);

// Sweeps nodes 1 to 100, one digit key each, and draws the profile as it grows.
void enter_initial_profile(Console& console, RunState& state);

// Draws the whole current profile, nodes 0 to 101, over what is already there.
void trace_profile(Console& console, RunState& state);

}  // namespace tervanok
