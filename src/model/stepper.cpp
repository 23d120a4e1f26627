// The program's way through the steps of a batch: the wide kernels, in AVX2 where this machine has
// it, else in pairs of doubles; the program's single step where neither may be used.
#include "model/stepper.hpp"

#include "model/conduction.hpp"

namespace tervanok {
namespace {

std::optional<WideKernels> choose_wide_kernels() {
  if (!certified_step_allowed()) return std::nullopt;
#if defined(__x86_64__) || defined(__i386__)
  if (kernel_is_available(CertifiedKernel::Avx2Fma)) return wide_kernels_avx2_fma();
#endif
#if defined(TERVANOK_HARDWARE_EXTENDED) && !defined(TERVANOK_SOFT_EXTENDED)
  // Without AVX2 the x87 step is the program's, as for the single step.
  return std::nullopt;
#else
  return wide_kernels_pairs();
#endif
}

}  // namespace

Stepper::Stepper(const RunState& state) {
  // The processor and the floating-point environment do not change while the program runs.
  static const std::optional<WideKernels> kernels = choose_wide_kernels();
  if (kernels) wide_.emplace(state, *kernels);
}

void Stepper::advance(RunState& state) {
  if (wide_) {
    wide_->advance(state);
  } else {
    advance_one_step(state);
  }
}

}  // namespace tervanok
