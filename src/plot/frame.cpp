// The graphics frame: palette, world window, grid and walls.
#include "plot/plot.hpp"

namespace tervanok {

namespace {

constexpr double RIGHT_FACE = 101.0;
constexpr double TOP = 900.0;

// The loop counter as a world coordinate.
double at(std::int16_t node) { return static_cast<double>(node); }

}  // namespace

void draw_plot_frame(Console& console, RunState& state) {
  console.set_screen_mode(1);
  console.clear_screen();
  console.set_palette(ATTR_BACKGROUND, 0);
  console.set_palette(ATTR_PROFILE, 12);
  console.set_palette(ATTR_WALL, 10);
  console.set_palette(ATTR_GRID, 1);
  console.set_world_window(0.0, 0.0, RIGHT_FACE, TOP);
  // The temperature lines run one node past the right face; the console clips the stretch.
  for (state.node = 0; state.node <= 900;
       state.node = static_cast<std::int16_t>(state.node + 100)) {
    console.draw_line(Point{0.0, at(state.node)}, Point{RIGHT_FACE + 1.0, at(state.node)},
                      ATTR_GRID);
  }
  for (state.node = 10; state.node <= 90; state.node = static_cast<std::int16_t>(state.node + 10)) {
    console.draw_line(Point{at(state.node), 0.0}, Point{at(state.node), TOP}, ATTR_GRID);
  }
  draw_walls(console, state);
}

void draw_walls(Console& console, RunState& state) {
  for (state.node = 0; state.node <= 1; ++state.node) {
    console.draw_line(Point{at(state.node), 0.0}, Point{at(state.node), TOP}, ATTR_WALL);
    console.draw_line(Point{at(state.node) + 100.0, 0.0}, Point{at(state.node) + 100.0, TOP},
                      ATTR_WALL);
  }
}

}  // namespace tervanok
