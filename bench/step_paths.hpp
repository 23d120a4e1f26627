// Every way the conduction step can be done, each out of line as the program calls it.
#pragma once

#include "state/run_state.hpp"

namespace tervanok::paths {

using Step = void (*)(RunState&);

struct Path {
  const char* name;
  Step step;  // nullptr where this machine or build does not have it
};

// The program's own choice first, then each arithmetic alone and with each certified kernel.
const Path* all(int& count);

}  // namespace tervanok::paths
