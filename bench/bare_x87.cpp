// The yardstick's loops, built on their own with the options that give the x87 loop its shortest
// form (11 instructions a node).
#include "bare_x87.hpp"

#include <cmath>
#include <cstring>

namespace tervanok::bare {

void step(Wall& wall, float k) {
  const long double kk = k;
  if (wall.left_insulated) {
    const long double face = wall.temp[0];
    wall.next[0] = static_cast<float>((wall.temp[1] - face) * 2.0L * kk + face);
  }
  if (wall.right_insulated) {
    const long double face = wall.temp[NODES - 1];
    wall.next[NODES - 1] = static_cast<float>((wall.temp[NODES - 2] - face) * 2.0L * kk + face);
  }
  for (int i = 1; i < NODES - 1; ++i) {
    const long double t = wall.temp[i];
    wall.next[i] = static_cast<float>(t + (wall.temp[i - 1] + (wall.temp[i + 1] - t * 2.0L)) * kk);
  }
  std::memcpy(wall.temp, wall.next, sizeof wall.temp);
}

Wall hot_left_face() {
  Wall wall{};
  wall.temp[0] = wall.next[0] = 900.0f;
  wall.right_insulated = true;
  return wall;
}

int whole_schedule(Wall& wall) {
  float steps_per_plot = 8.0f;
  int steps = 0;
  for (int batch = 1; batch <= 32; ++batch) {
    const int batch_steps = static_cast<int>(std::nearbyint(steps_per_plot));
    for (int s = 0; s < batch_steps; ++s) step(wall, 0.4f);
    steps += batch_steps;
    steps_per_plot *= 1.3f;
  }
  return steps;
}

}  // namespace tervanok::bare
