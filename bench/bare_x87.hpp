// The yardstick: the conduction step and the whole schedule as a careful engineer would write them
// in plain C, in long double, with the program's order of operations, and nothing around them.
#pragma once

namespace tervanok::bare {

constexpr int NODES = 102;

struct Wall {
  float temp[NODES];
  float next[NODES];
  bool left_insulated;
  bool right_insulated;
};

// One step: the insulated faces, the 100 interior nodes, the copy.
void step(Wall& wall, float k);

// The wall of the whole-run benchmarks: the left face fixed at 900, the rest cold, the right face
// insulated.
Wall hot_left_face();

// All 32 batches of a run (118046 steps), each batch 1.3 times as long as the one before, rounded
// to the nearest integer with ties to even. Returns the number of steps.
int whole_schedule(Wall& wall);

}  // namespace tervanok::bare
