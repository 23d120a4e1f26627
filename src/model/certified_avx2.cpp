// The wide kernels in AVX2 with fused multiply-adds, four interior nodes at a time. Only their
// functions carry the instruction set, so the program runs on every x86-64 and calls these where
// the processor says it can.
#include <immintrin.h>

#include "model/certified_step.hpp"

namespace tervanok {

#if defined(__x86_64__) || defined(__i386__)

namespace {

template <WideBound BOUND>
__attribute__((target("avx2,fma"))) int certify_wide(const double* from, double* to, float* temp,
                                                     float* next, float k, std::uint8_t* redo) {
  const WideFactors factors = wide_factors(BOUND, k);
  const __m256d kv = _mm256_set1_pd(static_cast<double>(k));
  const __m256d minus_two = _mm256_set1_pd(-2.0);
  const __m256d all_but_sign = _mm256_castsi256_pd(_mm256_set1_epi64x(INT64_MAX));
  const __m256d neighbour_bound = _mm256_set1_pd(factors.neighbours);
  const __m256d y_bound = _mm256_set1_pd(factors.y_share);
  const __m256d t_bound = _mm256_set1_pd(factors.t_share);
  const __m256d less_tiny = _mm256_set1_pd(factors.tiny);
  // The test (see wide_factors).
  const __m256d off_scale = _mm256_set1_pd(factors.off_scale);
  const __m256d below = _mm256_set1_pd(factors.below);
  const __m256d exponent = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FF0000000000000));
  int redone = 0;
  // Nodes 1 to 100 in 25 groups; the last reads node 101 as its right neighbour. The adds and the
  // conversions share two of the processor's four pipes, the multiplies the other two, so a sum
  // that a fused multiply-add can do (r - 2t, exactly) is done there.
  for (int i = 1; i < static_cast<int>(NODE_COUNT) - 1; i += 4) {
    const __m256d l = _mm256_loadu_pd(from + i - 1);
    const __m256d t = _mm256_load_pd(from + i);
    const __m256d r = _mm256_loadu_pd(from + i + 1);
    const __m256d y = _mm256_fmadd_pd(_mm256_add_pd(l, _mm256_fmadd_pd(t, minus_two, r)), kv, t);
    const __m128 single = _mm256_cvtpd_ps(y);
    _mm_storeu_ps(temp + i, single);
    _mm_storeu_ps(next + i, single);
    const __m256d f = _mm256_cvtps_pd(single);
    _mm256_store_pd(to + i, f);
    const __m256d off = _mm256_and_pd(_mm256_sub_pd(y, f), all_but_sign);
    const __m256d half_gap = _mm256_and_pd(_mm256_mul_pd(f, below), exponent);
    __m256d near;
    if constexpr (BOUND == WideBound::NonNegativeSmallK) {
      near = _mm256_cmp_pd(_mm256_fmadd_pd(y, y_bound, off), half_gap, _CMP_LE_OQ);
    } else {
      __m256d e;
      if constexpr (BOUND == WideBound::NonNegative) {
        e = _mm256_fmadd_pd(y, y_bound, _mm256_fmadd_pd(t, t_bound, less_tiny));
      } else {
        const __m256d neighbours =
            _mm256_add_pd(_mm256_and_pd(l, all_but_sign), _mm256_and_pd(r, all_but_sign));
        e = _mm256_fmadd_pd(neighbour_bound, neighbours,
                            _mm256_fmadd_pd(_mm256_and_pd(t, all_but_sign), t_bound, less_tiny));
      }
      near = _mm256_cmp_pd(_mm256_fmadd_pd(off, off_scale, e), half_gap, _CMP_LT_OQ);
    }
    int doubtful = ~_mm256_movemask_pd(near) & 0xF;
    if (doubtful != 0) [[unlikely]] {
      for (; doubtful != 0; doubtful &= doubtful - 1) {
        redo[redone++] =
            static_cast<std::uint8_t>(i + __builtin_ctz(static_cast<unsigned>(doubtful)));
      }
    }
  }
  return redone;
}

}  // namespace

WideKernels wide_kernels_avx2_fma() {
  return {certify_wide<WideBound::Any>, certify_wide<WideBound::NonNegative>,
          certify_wide<WideBound::NonNegativeSmallK>};
}

#endif

}  // namespace tervanok
