// The program's way through the steps of a batch: the wide kernels where this machine has them,
// else the program's single step.
#include "model/stepper.hpp"

#include "model/conduction.hpp"

namespace tervanok {
namespace {

std::optional<WideKernels> choose_wide_kernels() {
#if defined(__x86_64__) || defined(__i386__)
  if (certified_step_allowed() && kernel_is_available(CertifiedKernel::Avx2Fma)) {
    return wide_kernels_avx2_fma();
  }
#endif
  return std::nullopt;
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
