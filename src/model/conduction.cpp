// One explicit time step of heat conduction through the wall: the program's choice of how.

// GCC's predictive commoning passes each node's neighbours on through the x87 stack and memory,
// which makes the exact step half as long again as the plain loop of 11 instructions a node.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-predictive-commoning")
#endif

#include "model/conduction.hpp"

#include <cstdlib>
#include <cstring>

#include "model/certified_step.hpp"

namespace tervanok {
namespace {

// The certified kernel this process uses, or none. The processor and its floating-point
// environment do not change while the program runs, so they are asked once.
InteriorKernel choose_kernel() {
  if (!certified_step_allowed()) return nullptr;
  if (kernel_is_available(CertifiedKernel::Avx2Fma)) {
    return interior_kernel(CertifiedKernel::Avx2Fma);
  }
#if defined(TERVANOK_HARDWARE_EXTENDED) && !defined(TERVANOK_SOFT_EXTENDED)
  // Two doubles at a time are no faster than the x87 alone.
  return nullptr;
#else
  return interior_kernel(CertifiedKernel::Pairs);
#endif
}

}  // namespace

bool certified_step_allowed() {
  const char* asked = std::getenv("TERVANOK_STEP");
  if (asked != nullptr && std::strcmp(asked, "exact") == 0) return false;
  return plain_double_arithmetic();
}

void advance_one_step(RunState& state) {
  static const InteriorKernel kernel = choose_kernel();
  if (kernel != nullptr) {
    advance_one_step_certified_in<Extended>(state, kernel);
  } else {
    advance_one_step_exact(state);
  }
}

void advance_one_step_exact(RunState& state) { advance_one_step_in<Extended>(state); }

}  // namespace tervanok
