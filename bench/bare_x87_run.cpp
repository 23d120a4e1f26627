// The yardstick as a whole process: the schedule of a run and nothing else, for comparing whole
// runs of the program with it.
#include <cstdio>

#include "bare_x87.hpp"

int main() {
  tervanok::bare::Wall wall = tervanok::bare::hot_left_face();
  const int steps = tervanok::bare::whole_schedule(wall);
  std::printf("%d steps, node 50 at %.9g\n", steps, static_cast<double>(wall.temp[50]));
  return 0;
}
