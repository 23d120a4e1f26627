// Every way the conduction steps of a run can be done, built with the program's options for its
// step.
#include "step_paths.hpp"

#include <iterator>

#include "model/certified_step.hpp"
#include "model/conduction.hpp"
#include "model/stepper.hpp"

namespace tervanok::paths {
namespace {

void program(RunState& state, int steps) {
  Stepper stepper(state);
  for (int i = 0; i < steps; ++i) stepper.advance(state);
}

template <class X>
void exact(RunState& state, int steps) {
  for (int i = 0; i < steps; ++i) advance_one_step_in<X>(state);
}

template <class X, CertifiedKernel KERNEL>
void certified(RunState& state, int steps) {
  const InteriorKernel kernel = interior_kernel(KERNEL);
  for (int i = 0; i < steps; ++i) advance_one_step_certified_in<X>(state, kernel);
}

template <class X, WideKernels (*KERNELS)()>
void wide(RunState& state, int steps) {
  WideStepper<X> stepper(state, KERNELS());
  for (int i = 0; i < steps; ++i) stepper.advance(state);
}

// In runs of 63 steps, as the batches take them between the console's looks at the clock.
template <class X>
void wide_runs(RunState& state, int steps) {
  WideStepper<X> stepper(state, wide_kernels_pairs(), wide_run_kernels_pairs());
  for (int left = steps; left > 0; left -= 63) stepper.advance(state, left < 63 ? left : 63);
}

Run if_available(CertifiedKernel kernel, Run run) {
  return kernel_is_available(kernel) && plain_double_arithmetic() ? run : nullptr;
}

}  // namespace

const Path* all(int& count) {
  static const Path paths[] = {
    {"program", program},
#if defined(TERVANOK_HARDWARE_EXTENDED)
    {"x87", exact<HardwareExtended>},
    {"x87+pairs",
     if_available(CertifiedKernel::Pairs, certified<HardwareExtended, CertifiedKernel::Pairs>)},
    {"x87+avx2",
     if_available(CertifiedKernel::Avx2Fma, certified<HardwareExtended, CertifiedKernel::Avx2Fma>)},
    {"x87+pairswide",
     if_available(CertifiedKernel::Pairs, wide<HardwareExtended, wide_kernels_pairs>)},
#if defined(__x86_64__) || defined(__i386__)
    {"x87+avx2wide",
     if_available(CertifiedKernel::Avx2Fma, wide<HardwareExtended, wide_kernels_avx2_fma>)},
#endif
#endif
    {"soft", exact<SoftExtended>},
    {"soft+pairs",
     if_available(CertifiedKernel::Pairs, certified<SoftExtended, CertifiedKernel::Pairs>)},
    {"soft+avx2",
     if_available(CertifiedKernel::Avx2Fma, certified<SoftExtended, CertifiedKernel::Avx2Fma>)},
    {"soft+pairswide",
     if_available(CertifiedKernel::Pairs, wide<SoftExtended, wide_kernels_pairs>)},
    {"soft+pairsruns", if_available(CertifiedKernel::Pairs, wide_runs<SoftExtended>)},
#if defined(__x86_64__) || defined(__i386__)
    {"soft+avx2wide",
     if_available(CertifiedKernel::Avx2Fma, wide<SoftExtended, wide_kernels_avx2_fma>)},
#endif
  };
  count = static_cast<int>(std::size(paths));
  return paths;
}

}  // namespace tervanok::paths
