// Every way the conduction steps of a run can be done, each out of line as the program calls it.
#pragma once

#include "state/run_state.hpp"

namespace tervanok::paths {

// Steps the state on by the given number of steps.
using Run = void (*)(RunState&, int steps);

struct Path {
  const char* name;
  Run run;  // nullptr where this machine or build does not have it
};

// The program's own way first, then each arithmetic alone and with each certified kernel.
const Path* all(int& count);

}  // namespace tervanok::paths
