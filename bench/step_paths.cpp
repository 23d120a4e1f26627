// Every way the conduction step can be done, built with the program's options for its step.
#include "step_paths.hpp"

#include <iterator>

#include "model/certified_step.hpp"
#include "model/conduction.hpp"

namespace tervanok::paths {
namespace {

template <class X, CertifiedKernel KERNEL>
void certified(RunState& state) {
  advance_one_step_certified_in<X>(state, interior_kernel(KERNEL));
}

Step if_available(CertifiedKernel kernel, Step step) {
  return kernel_is_available(kernel) && plain_double_arithmetic() ? step : nullptr;
}

}  // namespace

const Path* all(int& count) {
  static const Path paths[] = {
    {"program", advance_one_step},
#if defined(TERVANOK_HARDWARE_EXTENDED)
    {"x87", advance_one_step_in<HardwareExtended>},
    {"x87+pairs",
     if_available(CertifiedKernel::Pairs, certified<HardwareExtended, CertifiedKernel::Pairs>)},
    {"x87+avx2",
     if_available(CertifiedKernel::Avx2Fma, certified<HardwareExtended, CertifiedKernel::Avx2Fma>)},
#endif
    {"soft", advance_one_step_in<SoftExtended>},
    {"soft+pairs",
     if_available(CertifiedKernel::Pairs, certified<SoftExtended, CertifiedKernel::Pairs>)},
    {"soft+avx2",
     if_available(CertifiedKernel::Avx2Fma, certified<SoftExtended, CertifiedKernel::Avx2Fma>)},
  };
  count = static_cast<int>(std::size(paths));
  return paths;
}

}  // namespace tervanok::paths
