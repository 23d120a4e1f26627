// The portable kernel of the certified step, and the checks of the machine that it rests on.
#include "model/certified_step.hpp"

#include <cfloat>
#include <cstdint>

namespace tervanok {
namespace {

// Two lanes of the compiler's portable vectors: SSE2 on x86-64, SIMD128 in WebAssembly, NEON on
// 64-bit ARM, and plain scalar code wherever there is none.
using Doubles = double __attribute__((vector_size(16)));
using Lanes = std::int64_t __attribute__((vector_size(16)));
using Singles = float __attribute__((vector_size(8)));
using SingleLanes = std::int32_t __attribute__((vector_size(8)));

Doubles load_pair(const float* at) {
  Singles pair;
  std::memcpy(&pair, at, sizeof pair);
  return __builtin_convertvector(pair, Doubles);
}

Doubles magnitude(Doubles v) {
  const Lanes all_but_sign = {INT64_MAX, INT64_MAX};
  return reinterpret_cast<Doubles>(reinterpret_cast<Lanes>(v) & all_but_sign);
}

// Reads back what the environment does with values the compiler cannot see; a volatile keeps
// every operation at run time.
template <class T>
T at_run_time(T value) {
  volatile T kept = value;
  return kept;
}

}  // namespace

int certify_interior_pairs(const float* temp, float* next, float k, std::uint8_t* redo) {
  const double k_wide = k;
  const double k_size = k_wide < 0 ? -k_wide : k_wide;
  const Doubles kv = {k_wide, k_wide};
  // The bound's factors, as in the argument in certified_step.hpp.
  const Doubles k_bound = {0x1p-47 * k_size, 0x1p-47 * k_size};
  const double t_factor = 0x1p-46 * k_size + 0x1p-49;
  const Doubles t_bound = {t_factor, t_factor};
  int redone = 0;
  for (int i = 1; i < static_cast<int>(NODE_COUNT) - 1; i += 2) {
    const Doubles l = load_pair(temp + i - 1);
    const Doubles t = load_pair(temp + i);
    const Doubles r = load_pair(temp + i + 1);
    const Doubles y = t + (l + (r - (t + t))) * kv;
    const Doubles e = k_bound * (magnitude(l) + magnitude(r)) + t_bound * magnitude(t);
    const Singles lo = __builtin_convertvector(y - e, Singles);
    const Singles hi = __builtin_convertvector(y + e, Singles);
    std::memcpy(next + i, &lo, sizeof lo);
    // The same bits (so no zero of doubtful sign) and equal as numbers (so no NaN).
    const SingleLanes same =
        (reinterpret_cast<SingleLanes>(lo) == reinterpret_cast<SingleLanes>(hi)) & (lo == hi);
    for (int lane = 0; lane < 2; ++lane) {
      if (same[lane] == 0) [[unlikely]]
        redo[redone++] = static_cast<std::uint8_t>(i + lane);
    }
  }
  return redone;
}

bool kernel_is_available(CertifiedKernel kernel) {
  switch (kernel) {
    case CertifiedKernel::Pairs:
      return true;
    case CertifiedKernel::Avx2Fma:
#if defined(__x86_64__) || defined(__i386__)
      // The processor's and the system's word: the latter saves the wide registers.
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
      return false;
#endif
  }
  return false;
}

InteriorKernel interior_kernel(CertifiedKernel kernel) {
#if defined(__x86_64__) || defined(__i386__)
  if (kernel == CertifiedKernel::Avx2Fma) return certify_interior_avx2_fma;
#endif
  (void)kernel;
  return certify_interior_pairs;
}

bool plain_double_arithmetic() {
  const double one = at_run_time(1.0);
  // Nearest, ties to even, both ways and for both signs.
  const bool nearest = one + at_run_time(0x1p-53) == 1.0 &&
                       (one + 0x1p-52) + at_run_time(0x1p-53) == 1.0 + 0x1p-51 &&
                       one + at_run_time(0x1.8p-53) == 1.0 + 0x1p-52 &&
                       -one - at_run_time(0x1.8p-53) == -1.0 - 0x1p-52 &&
                       -one - at_run_time(0x1p-54) == -1.0;
  // Subnormal results and operands kept, in doubles and in the conversions to and from singles.
  const bool gradual = at_run_time(DBL_MIN) * 0.5 == 0x1p-1023 &&
                       at_run_time(0x1p-1060) + 0x1p-1060 == 0x1p-1059 &&
                       static_cast<double>(at_run_time(0x1p-140f)) == 0x1p-140 &&
                       static_cast<float>(at_run_time(0x1.8p-149)) == 0x1p-148f &&
                       static_cast<float>(at_run_time(0x1p-140)) == 0x1p-140f;
  bool fpu = true;
#if defined(TERVANOK_HARDWARE_EXTENDED) && !defined(TERVANOK_SOFT_EXTENDED) && \
    (defined(__x86_64__) || defined(__i386__))
  // The exact step is the x87's: it must keep 64 bits and round to nearest, as the step assumes.
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  fpu = (control & 0x0F00) == 0x0300;
#endif
  return nearest && gradual && fpu;
}

}  // namespace tervanok
