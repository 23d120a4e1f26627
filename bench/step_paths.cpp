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
  stepper.advance(state, steps);
}

template <class X>
void exact(RunState& state, int steps) {
  for (int i = 0; i < steps; ++i) advance_one_step_in<X>(state);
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

Run if_allowed(Run run) { return plain_double_arithmetic() ? run : nullptr; }

#if defined(__x86_64__) || defined(__i386__)
Run if_avx2(Run run) { return has_avx2_and_fma() ? if_allowed(run) : nullptr; }
#endif

}  // namespace

const Path* all(int& count) {
  static const Path paths[] = {
    {"program", program},
#if defined(TERVANOK_HARDWARE_EXTENDED)
    {"x87", exact<HardwareExtended>},
    {"x87+pairswide", if_allowed(wide<HardwareExtended, wide_kernels_pairs>)},
#if defined(__x86_64__) || defined(__i386__)
    {"x87+avx2wide", if_avx2(wide<HardwareExtended, wide_kernels_avx2_fma>)},
#endif
#endif
    {"soft", exact<SoftExtended>},
    {"soft+pairswide", if_allowed(wide<SoftExtended, wide_kernels_pairs>)},
    {"soft+pairsruns", if_allowed(wide_runs<SoftExtended>)},
#if defined(__x86_64__) || defined(__i386__)
    {"soft+avx2wide", if_avx2(wide<SoftExtended, wide_kernels_avx2_fma>)},
#endif
  };
  count = static_cast<int>(std::size(paths));
  return paths;
}

}  // namespace tervanok::paths
