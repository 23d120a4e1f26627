// The certified kernel in AVX2 with fused multiply-adds, four interior nodes at a time. Only its
// functions carry the instruction set, so the program runs on every x86-64 and calls this where
// the processor says it can.
#include <immintrin.h>

#include "model/certified_step.hpp"

namespace tervanok {

#if defined(__x86_64__) || defined(__i386__)

__attribute__((target("avx2,fma"))) int certify_interior_avx2_fma(const float* temp, float* next,
                                                                  float k, std::uint8_t* redo) {
  const double k_wide = k;
  const __m256d kv = _mm256_set1_pd(k_wide);
  // The bound's factors, 2^-49 and 4 |K| 2^-49, exact as scalings by powers of two (see the
  // argument in certified_step.hpp).
  const __m256d k_bound = _mm256_set1_pd(0x1p-47 * (k_wide < 0 ? -k_wide : k_wide));
  const __m256d t_bound = _mm256_set1_pd(0x1p-49);
  const __m256d all_but_sign = _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX));
  const __m256d infinity = _mm256_set1_pd(__builtin_inf());
  int redone = 0;
  // Nodes 1 to 100 in 25 groups; the last reads node 101 as its right neighbour.
  for (int i = 1; i < static_cast<int>(NODE_COUNT) - 1; i += 4) {
    const __m256d l = _mm256_cvtps_pd(_mm_loadu_ps(temp + i - 1));
    const __m256d t = _mm256_cvtps_pd(_mm_loadu_ps(temp + i));
    const __m256d r = _mm256_cvtps_pd(_mm_loadu_ps(temp + i + 1));
    const __m256d twice = _mm256_add_pd(t, t);
    const __m256d curvature = _mm256_add_pd(l, _mm256_sub_pd(r, twice));
    const __m256d y = _mm256_fmadd_pd(curvature, kv, t);
    const __m256d a =
        _mm256_add_pd(_mm256_add_pd(_mm256_and_pd(l, all_but_sign), _mm256_and_pd(r, all_but_sign)),
                      _mm256_and_pd(twice, all_but_sign));
    const __m256d e =
        _mm256_fmadd_pd(k_bound, a, _mm256_mul_pd(_mm256_and_pd(t, all_but_sign), t_bound));
    const __m128 lo = _mm256_cvtpd_ps(_mm256_sub_pd(y, e));
    const __m128 hi = _mm256_cvtpd_ps(_mm256_add_pd(y, e));
    _mm_storeu_ps(next + i, lo);
    const int same = _mm_movemask_ps(
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(lo), _mm_castps_si128(hi))));
    const int finite = _mm256_movemask_pd(_mm256_cmp_pd(e, infinity, _CMP_LT_OQ));
    int doubtful = ~(same & finite) & 0xF;
    if (doubtful != 0) [[unlikely]] {
      for (; doubtful != 0; doubtful &= doubtful - 1) {
        redo[redone++] =
            static_cast<std::uint8_t>(i + __builtin_ctz(static_cast<unsigned>(doubtful)));
      }
    }
  }
  return redone;
}

#endif

}  // namespace tervanok
