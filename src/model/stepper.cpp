// The program's way through the steps of a batch: the wide kernels, in AVX2 where this machine has
// it, else in pairs of doubles; the program's single step where neither may be used.
#include "model/stepper.hpp"

#include <cstdlib>
#include <cstring>

#include "model/conduction.hpp"

namespace tervanok {
namespace {

// Whether the wide kernels may be used: the floating-point environment is the one their argument
// assumes, and TERVANOK_STEP=exact in the environment does not turn them off (so that every test
// runs both ways).
bool certified_step_allowed() {
  const char* asked = std::getenv("TERVANOK_STEP");
  if (asked != nullptr && std::strcmp(asked, "exact") == 0) return false;
  return plain_double_arithmetic();
}

struct ChosenKernels {
  WideKernels steps;
  WideRunKernels runs;
};

std::optional<ChosenKernels> choose_wide_kernels() {
  if (!certified_step_allowed()) return std::nullopt;
#if defined(__x86_64__) || defined(__i386__)
  if (has_avx2_and_fma()) {
    return ChosenKernels{wide_kernels_avx2_fma(), {}};
  }
#endif
#if defined(TERVANOK_HARDWARE_EXTENDED) && !defined(TERVANOK_SOFT_EXTENDED)
  // Without AVX2 the x87 step is the program's: two doubles at a time are no faster than it.
  return std::nullopt;
#else
#if defined(__wasm__)
  return ChosenKernels{wide_kernels_pairs(), wide_run_kernels_pairs()};
#else
  // The pairs' runs of steps pay in WebAssembly, where a call costs; natively (GCC, SSE2) they
  // measured slower than the same kernels one step a call.
  return ChosenKernels{wide_kernels_pairs(), {}};
#endif
#endif
}

}  // namespace

Stepper::Stepper(const RunState& state) {
  // The processor and the floating-point environment do not change while the program runs.
  static const std::optional<ChosenKernels> kernels = choose_wide_kernels();
  if (kernels) wide_.emplace(state, kernels->steps, kernels->runs);
}

void Stepper::advance(RunState& state, int steps) {
  if (wide_) {
    wide_->advance(state, steps);
  } else {
    for (int n = 0; n < steps; ++n) advance_one_step(state);
  }
}

}  // namespace tervanok
