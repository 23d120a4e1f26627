// The portable kernels of the certified step, and the checks of the machine that they rest on.
#include "model/certified_step.hpp"

#include <cfloat>
#include <cstdint>
#include <utility>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace tervanok {
namespace {

// Four singles and two doubles at a time in the compiler's portable vectors: SSE2 on x86-64,
// SIMD128 in WebAssembly, NEON on 64-bit ARM, and plain scalar code wherever there is none.
using Doubles = double __attribute__((vector_size(16)));
using Lanes = std::int64_t __attribute__((vector_size(16)));
using Singles = float __attribute__((vector_size(16)));
using SingleLanes = std::int32_t __attribute__((vector_size(16)));
using TwoSingles = float __attribute__((vector_size(8)));

// A pair rounded to singles, as a conversion rounds it, in the low half of four lanes (the high
// half zero). The pairs of a group are kept apart: a compiler that saw them joined into one
// conversion of four would take it apart and convert lane by lane (clang for WebAssembly does).
Singles to_singles(Doubles pair) {
#if defined(__wasm_simd128__)
  return reinterpret_cast<Singles>(wasm_f32x4_demote_f64x2_zero(pair));
#else
  return __builtin_shufflevector(__builtin_convertvector(pair, TwoSingles), TwoSingles{}, 0, 1, 2,
                                 3);
#endif
}

bool all_lanes(SingleLanes lanes) {
#if defined(__wasm_simd128__)
  return wasm_i32x4_all_true(lanes);
#else
  return (lanes[0] & lanes[1] & lanes[2] & lanes[3]) != 0;
#endif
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

// A pair of doubles rounded to singles and widened back, exactly: the singles to store, and the
// doubles the next step reads.
struct Rounded {
  TwoSingles single;
  Doubles wide;
};

Rounded round_pair(Doubles y) {
#if defined(__wasm_simd128__)
  // Kept to one demote and one promote: clang would otherwise take the portable conversions apart
  // lane by lane, as it does with a conversion of four, and it does so to these two as well where
  // the singles are not stored, unless it cannot see the one from the other.
  v128_t four = wasm_f32x4_demote_f64x2_zero(y);
  __asm__("" : "+r"(four));
  return {__builtin_shufflevector(reinterpret_cast<Singles>(four), Singles{}, 0, 1),
          reinterpret_cast<Doubles>(wasm_f64x2_promote_low_f32x4(four))};
#else
  const TwoSingles single = __builtin_convertvector(y, TwoSingles);
  return {single, __builtin_convertvector(single, Doubles)};
#endif
}

bool all_lanes(Lanes lanes) {
#if defined(__wasm_simd128__)
  return wasm_i64x2_all_true(lanes);
#else
  return (lanes[0] & lanes[1]) != 0;
#endif
}

Doubles both(double value) { return Doubles{value, value}; }

// The low pair of four singles widened, exactly.
Doubles to_doubles(Singles four) {
#if defined(__wasm_simd128__)
  return reinterpret_cast<Doubles>(wasm_f64x2_promote_low_f32x4(reinterpret_cast<v128_t>(four)));
#else
  return __builtin_convertvector(__builtin_shufflevector(four, four, 0, 1), Doubles);
#endif
}

Doubles load_doubles(const double* at) {
  Doubles two;
  std::memcpy(&two, at, sizeof two);
  return two;
}

// Nodes 1 to 100 in 25 groups of four, each two pairs: group(i, left, p1, p2, p3, p4) for the
// group from node i, with the pairs of doubles that start at each of its nodes and at the one
// before it. The pair that starts at a group's last node is the next group's left neighbours.
template <class Group>
void for_each_group(const double* from, Group group) {
  Doubles left = load_doubles(from);
  for (std::size_t i = 1; i + 1 < NODE_COUNT; i += 4) {
    const Doubles p1 = load_doubles(from + i);
    const Doubles p2 = load_doubles(from + i + 1);
    const Doubles p3 = load_doubles(from + i + 2);
    const Doubles p4 = load_doubles(from + i + 3);
    group(i, left, p1, p2, p3, p4);
    left = p4;
  }
}

// A pair of nodes stepped in doubles, every operation rounded on its own (no fused multiply-adds:
// the argument says why the bounds still hold), and certified by the nearest single.
template <WideBound BOUND>
class PairStep {
 public:
  explicit PairStep(float k)
      : factors_(wide_factors(BOUND, k)), kv_(both(static_cast<double>(k))) {}

  // The pair from the pairs of its left neighbours, itself and its right neighbours: its singles
  // and doubles into rounded, and whether each is certified.
  Lanes operator()(Doubles l, Doubles t, Doubles r, Rounded& rounded) const {
    const Doubles y = t + (l + (r - (t + t))) * kv_;
    rounded = round_pair(y);
    const Doubles f = rounded.wide;
    const Doubles off = magnitude(y - f);
    const Doubles half_gap =
        reinterpret_cast<Doubles>(reinterpret_cast<Lanes>(f * below_) & exponent_);
    if constexpr (BOUND == WideBound::NonNegativeSmallK) {
      return static_cast<Lanes>(off + y * y_bound_ <= half_gap);
    } else {
      Doubles e;
      if constexpr (BOUND == WideBound::NonNegative) {
        e = y * y_bound_ + (t * t_bound_ + less_tiny_);
      } else {
        e = neighbour_bound_ * (magnitude(l) + magnitude(r)) +
            (magnitude(t) * t_bound_ + less_tiny_);
      }
      return static_cast<Lanes>(off * off_scale_ + e < half_gap);
    }
  }

 private:
  WideFactors factors_;
  Doubles kv_;
  // 2^24 times the bound, as in the AVX2 kernels; with the small K's bound the 2^24 is in the
  // test's half gap instead.
  Doubles neighbour_bound_ = both(factors_.neighbours);
  Doubles y_bound_ = both(factors_.y_share);
  Doubles t_bound_ = both(factors_.t_share);
  Doubles less_tiny_ = both(factors_.tiny);
  Doubles off_scale_ = both(factors_.off_scale);
  Doubles below_ = both(factors_.below);
  Lanes exponent_ = {0x7FF0000000000000, 0x7FF0000000000000};
};

// The wide kernels in pairs of doubles.
template <WideBound BOUND>
int certify_wide_pairs(const double* from, double* to, float* temp, float* next, float k,
                       std::uint8_t* redo) {
  const PairStep<BOUND> step(k);
  const auto pair = [&](Doubles l, Doubles t, Doubles r, std::size_t i) {
    Rounded rounded;
    const Lanes near = step(l, t, r, rounded);
    std::memcpy(temp + i, &rounded.single, sizeof rounded.single);
    std::memcpy(next + i, &rounded.single, sizeof rounded.single);
    std::memcpy(to + i, &rounded.wide, sizeof rounded.wide);
    return near;
  };
  int redone = 0;
  for_each_group(from,
                 [&](std::size_t i, Doubles left, Doubles p1, Doubles p2, Doubles p3, Doubles p4) {
                   const Lanes near_low = pair(left, p1, p2, i);
                   const Lanes near_high = pair(p2, p3, p4, i + 2);
                   if (all_lanes(near_low & near_high)) [[likely]]
                     return;
                   for (std::size_t lane = 0; lane < 2; ++lane) {
                     if (near_low[lane] == 0) redo[redone++] = static_cast<std::uint8_t>(i + lane);
                   }
                   for (std::size_t lane = 0; lane < 2; ++lane) {
                     if (near_high[lane] == 0)
                       redo[redone++] = static_cast<std::uint8_t>(i + 2 + lane);
                   }
                 });
  return redone;
}

// A pair of a run kernel's step: pair(l, t, r, at) stores the pair's doubles at `at` and says
// whether each is certified. For the program's profiles by the ends of the interval y (1 -+ 2^-47),
// as the argument says for the run kernel; else by the nearest single, as the wide kernels.
template <WideBound BOUND>
auto run_pair(float k) {
  if constexpr (BOUND == WideBound::NonNegativeSmallK) {
    const Doubles kv = both(static_cast<double>(k));
    const double share = wide_factors(BOUND, k).y_share;
    const Doubles below = both(1.0 - share);
    const Doubles above = both(1.0 + share);
    return [kv, below, above](Doubles l, Doubles t, Doubles r, double* at) {
      const Doubles y = t + (l + (r - (t + t))) * kv;
      const Singles lo = to_singles(y * below);
      const SingleLanes same = lo == to_singles(y * above);
      const Doubles f = to_doubles(lo);
      std::memcpy(at, &f, sizeof f);
      return same;
    };
  } else {
    return [step = PairStep<BOUND>(k)](Doubles l, Doubles t, Doubles r, double* at) {
      Rounded rounded;
      const Lanes near = step(l, t, r, rounded);
      std::memcpy(at, &rounded.wide, sizeof rounded.wide);
      return near;
    };
  }
}

// The run kernels in pairs of doubles: the steps of the wide kernels with the doubles alone
// stored, and one test of the certificates a step.
template <WideBound BOUND>
int run_wide_pairs(double* from, double* to, int steps, float k, const WideFaces& faces) {
  constexpr std::size_t LAST = NODE_COUNT - 1;
  const auto pair = run_pair<BOUND>(k);
  for (int taken = 0; taken < steps; ++taken) {
    float face = 0.0f;
    if (!faces.left_insulated) {
      to[0] = faces.left;
    } else if (insulated_face_in_doubles(from[1], from[0], k, face)) {
      to[0] = face;
    } else {
      return taken;
    }
    if (!faces.right_insulated) {
      to[LAST] = faces.right;
    } else if (insulated_face_in_doubles(from[LAST - 1], from[LAST], k, face)) {
      to[LAST] = face;
    } else {
      return taken;
    }
    // Whether every node of the step is certified.
    auto near = ~decltype(pair(Doubles{}, Doubles{}, Doubles{}, to)){};
    for_each_group(
        from, [&](std::size_t i, Doubles left, Doubles p1, Doubles p2, Doubles p3, Doubles p4) {
          near &= pair(left, p1, p2, to + i);
          near &= pair(p2, p3, p4, to + i + 2);
        });
    if (!all_lanes(near)) return taken;
    std::swap(from, to);
  }
  return steps;
}

}  // namespace

#if defined(__x86_64__) || defined(__i386__)
// The processor's word and the system's: the latter saves the wide registers (the SSE and AVX
// state in XCR0). Asked only when a stepper first wants to know: the compiler's own check would
// ask in a constructor at every start, a run that never steps included, and each question to the
// processor is a trip to the hypervisor in a virtual machine.
bool has_avx2_and_fma() {
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  __cpuid(1, eax, ebx, ecx, edx);
  const unsigned needed = bit_FMA | bit_OSXSAVE | bit_AVX;
  if ((ecx & needed) != needed) return false;
  unsigned saved = 0;
  __asm__("xgetbv" : "=a"(saved) : "c"(0) : "edx");
  if ((saved & 6U) != 6U) return false;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  return (ebx & bit_AVX2) != 0;
}
#endif

WideKernels wide_kernels_pairs() {
  return {certify_wide_pairs<WideBound::Any>, certify_wide_pairs<WideBound::NonNegative>,
          certify_wide_pairs<WideBound::NonNegativeSmallK>};
}

WideRunKernels wide_run_kernels_pairs() {
  return {run_wide_pairs<WideBound::Any>, run_wide_pairs<WideBound::NonNegative>,
          run_wide_pairs<WideBound::NonNegativeSmallK>};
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
