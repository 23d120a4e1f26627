// The conduction step done in doubles, several nodes at once, with a certificate for each node that
// its single is the one the exact arithmetic stores; every node without one is redone exactly.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "model/conduction.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// Why a double result can stand for the exact one.
//
// For an interior node with old temperatures l, t, r and diffusion number K (singles), the exact
// step stores the single nearest to X, the value of t + (l + (r - 2t)) K with every operation
// rounded to a 64-bit significand. The kernels compute the same expression in doubles (53 bits;
// in the AVX2 kernels the last multiply and add is one fused multiply-add, and so is r - 2t; in
// the others each operation rounds on its own) and call it y.
//
// Bound. Let R be the value without any rounding and A = |l| + |r| + 2|t|. Every intermediate is a
// multiple of 2^-298 (the singles are multiples of 2^-149), so none falls below the normal range
// of either format, and none exceeds 2^260, so none overflows: each operation of an arithmetic of
// unit roundoff w gives x(1 + d) with |d| <= w. Following the four roundings through,
// |result - R| <= w |t| + ((1 + w)^4 - 1) |K| A <= w (|t| + 4 (1 + 2w) |K| A); a fused
// multiply-add only drops a term. With w = 2^-53 for y and 2^-64 for X:
//     |X - y| <= B = 2^-52 (|t| + 4 |K| A).
// When B = 0 (t = 0, and K = 0 or l = r = 0), X = y = R, a zero, its sign included: both
// arithmetics follow the same rules for it.
//
// The certificates rest on the bound, and on rounding to a single being monotone: when every
// number within the bound of y rounds to one single, X rounds to it too, and that is the stored
// value. A tie at the store, a node on a midpoint beside tiny neighbours, a zero whose sign is in
// doubt: no certificate holds there, and the node is redone.
//
// By the nearest single (the kernels that keep the profile in doubles from step to step, which
// need the stored single back in double anyway). They round y to the single s that they store and
// widen it again, exactly, to f.
// - d = y - f is exact: y lies within half a spacing of singles of f, so f = 0 or y is between
//   f / 2 and 2f, where a difference of doubles is exact.
// - Let h be the distance from f to the nearer of the two midpoints between it and its
//   neighbouring singles (beyond the largest single, its overflow threshold): every real number
//   nearer to f than h rounds to s, in both arithmetics. The kernels take g = f (1 - 2^-25),
//   exact, and keep only its exponent bits: h0 = 2^E with 2^E <= |g| < 2^(E+1). For a normal f
//   that is not a power of two, E is f's own exponent and 2^-24 h0 = h; for |f| a power of two
//   above 2^-126, g falls into the binade below, where the nearer midpoint is, and 2^-24 h0 = h
//   again; for f subnormal or 2^-126, 2^-24 h0 <= 2^-151 < h = 2^-150. f = 0 gives h0 = 0, and f
//   infinite or NaN gives infinity.
// - The node is taken when u = fl(2^24 |d| + e) < h0, with e >= 2^24 B whenever B > 0 (below). h0
//   is representable, so rounding cannot bring a sum at or above it below it: 2^24 |d| + e < h0,
//   and |X - f| <= B + |d| < 2^-24 h0 <= h, so X rounds to s, the stored value. When B = 0, X = y
//   and s is right whatever the test says. f = 0 with B > 0 is never taken (u >= e > 0 = h0); a
//   value that is not finite makes y, d or e, so u, NaN or infinite, never below h0.
// - e for any profile and K: 2^-25 |K| (|l| + |r|) + ((2^-24 |K| + 2^-27) |t| - 2^-1074), twice
//   2^24 B before rounding. Its roundings (three on any path, of sums and products of
//   non-negative terms) and the 2^-1074 take far less than that factor of two when B > 0, since
//   2^24 B >= 2^-324 then. When B = 0 it is -2^-1074 exactly, and then y = f = 0 and u < 0 = h0.
// - e where no node is below zero and 0 <= K <= 1/2 (every profile of the program: the digits and
//   the faces are 0 to 900). A node that is not finite makes y, so u, NaN or infinite as above.
//   Otherwise l, t, r >= 0, r - 2t and l + (r - 2t) round to values >= -2t (rounding is monotone
//   and -2t is representable), and y >= (1 - 2K) t >= 0. R >= 0 and t + 4KA = 4R + (16K - 3) t,
//   so with R <= y + B, B <= 2^-52 (1 + 2^-49) (4y + |16K - 3| t). The kernel takes
//   e = 2^-25 y + (2^-27 |16K - 3| t - 2^-1074), 2 / (1 + 2^-49) times 2^24 times that before
//   rounding (three roundings), so e >= 2^24 B when B > 0 as before; when B = 0, y = 0 and e =
//   -2^-1074. The next profile is again below zero nowhere: what this kernel certifies is >= 0, and
//   so is, by the same reasoning, what the exact arithmetic gives from such neighbours, an
//   Insulated face's new value included, unless it is not finite. So a stepper checks the profile
//   and a Fixed face's value once, and K at each step.
// - And where moreover K <= 0.42 (the program's 0.4 among them): y >= (1 - 2K) t (1 - 2^-53), so
//   2^24 B <= 2^-28 (1 + 2^-49) (4 + |16K - 3| / ((1 - 2K) (1 - 2^-53))) y < 2^-28 27.3 y (the
//   factor grows with K from 3/16 on and is at most 7 below it). This kernel moves the 2^24 into
//   the test: h1 = the exponent bits of f (1 - 2^-25) 2^-24 (exact), which is 2^-24 h0, and takes
//   the node when fl(|d| + 2^-47 y) <= h1. Then |d| + 2^-47 y <= (1 + 2^-53) h1, and B < (27.3 /
//   32) 2^-47 y, so |X - f| <= |d| + B < h1 when y > 0: 2^-53 h1 <= 2^-76 y (f <= 2y) is far
//   below the (4.7 / 32) 2^-47 y to spare. When y = 0, B = 0 (B > 0 makes t > 0 or K (l + r) >
//   0, and then y > 0) and X = y. y exceeds the largest of l, t, r by at most B, so f is
//   infinite only when y is not finite, and then d and the sum are NaN, which passes no test.
// - The run kernel in pairs of doubles for the same profiles (no node below zero, 0 <= K <= 0.42,
//   K not -0) stores no single until its run ends, so it certifies by the ends of an interval
//   instead: lo = fl(y (1 - 2^-47)) and hi = fl(y (1 + 2^-47)), both factors exact. For y > 0, B
//   is below (27.3 / 32) 2^-47 y as just shown, and each product is within a factor 1 -+ 2^-53
//   of its value (y is a nonzero multiple of 2^-298, so no product falls below the normal range),
//   so lo < y (1 - 2^-47 + 2^-53) < y - B <= X <= y + B < hi. When y = 0, B = 0 and X = y = lo =
//   hi. When lo and hi round to singles that are equal as numbers, X rounds to that single too,
//   and the kernel keeps lo's single, widened exactly, as the node's value. Equal numbers need no
//   test of their bits here: y is never -0, and so neither are lo, hi and X: r - 2t and then
//   l + (r - 2t) can be -0 only when t = +0, and then t + (l + (r - 2t)) K is +0; when t = -0,
//   r - 2t is +0 or nonzero, and with a K that is not -0 so is its product. A NaN y makes lo NaN,
//   equal to nothing. y is +infinity only where t is finite, a neighbour is +infinity and K > 0
//   (t infinite makes y NaN, and no operation on finite singles overflows a double); then every
//   operation meets the same infinity in both arithmetics, X is +infinity too, and so are lo, hi
//   and the stored single.
// - The kernels in pairs of doubles have no fused multiply-add: every operation rounds on its own.
//   y then takes exactly the four roundings counted in the bound (2t is exact). 2^24 |d| and
//   2^-47 y are exact: d and y are zero or nonzero multiples of 2^-298 (rounding to 53 bits keeps
//   a multiple of 2^-298), so neither scaling falls below the normal range; |d| is at most half a
//   spacing of singles, below 2^104, so 2^24 |d| does not overflow; a value that is not finite
//   stays so. So u, and the small K's sum |d| + 2^-47 y, are
//   rounded once, as with the fused operation, and those tests hold word for word. Each e takes
//   one rounding more on its longest path: four for the bound for any profile (the factor of |t|,
//   its product, the 2^-1074 and the sum) and four for the non-negative one (the factor
//   2^-27 |16K - 3|, its product, the 2^-1074 and the sum), so it loses at most a factor
//   (1 - 2^-53)^4 of the two it has to spare; and when B = 0, every term but the 2^-1074 is zero
//   and e is -2^-1074 exactly, as before.
//
// An Insulated face, t + ((i - t) 2) K with its inner neighbour i, is R for an interior node with
// l = r = i, and its roundings in the order written (four, or three with a fused multiply-add)
// stay within that node's B: |X - y| <= (2^-53 + 2^-64) (|t| + 6.01 |K| (|i| + |t|)) <= B with
// A = 2 |i| + 2 |t|. So a stepper certifies it by the nearest single with the bound for any
// profile, from l = r = i (its own roundings, a few on any path, take far less than the factor of
// two).
//
// Preconditions, checked before a kernel is used (plain_double_arithmetic): doubles and singles
// round to nearest with ties to even, and subnormal operands and results are kept, not flushed to
// zero. Temperatures and K may be any singles: a value that is not finite makes every certificate
// fail but where the run kernel's +infinity is shown right above (NaN equals nothing and is below
// nothing), so such nodes are redone. Any K, negative or above 1 included, is covered.

// Whether the floating-point environment is the one the certificate assumes: round to nearest,
// ties to even, nothing flushed to zero (and, where the exact arithmetic is the x87's, the FPU at
// its 64-bit precision, rounding to nearest).
bool plain_double_arithmetic();

#if defined(__x86_64__) || defined(__i386__)
// Whether this processor and its system have AVX2 and FMA, as wide_kernels_avx2_fma needs.
bool has_avx2_and_fma();
#endif

// The profile in doubles, for the kernels that keep it from step to step: node j at nodes()[j],
// so that the interior's groups of four from node 1 on start on 32 bytes.
struct WideProfile {
  alignas(32) std::array<double, NODE_COUNT + 6> slots{};
  double* nodes() { return slots.data() + 3; }
};

// The bounds of the wide kernels: for any profile and K; for a profile with no node below zero
// and 0 <= K <= 1/2; and for one with K <= 0.42 too.
enum class WideBound { Any, NonNegative, NonNegativeSmallK };

// A wide kernel's factors for K, as the argument above gives them, in one place for every kernel.
// e = neighbours (|l| + |r|) + y_share y + (t_share |t| + tiny), 2^24 times the bound (where no
// node is below zero, t for |t| and no neighbours' term), and a node is taken when fl(off_scale |y
// - f| + e) < the exponent bits of f below. With the small K's bound the 2^24 is in the half gap
// instead: taken when fl(|y - f| + y_share y) <= the exponent bits of f below.
struct WideFactors {
  double neighbours;
  double y_share;
  double t_share;
  double tiny;
  double off_scale;
  double below;
};

inline WideFactors wide_factors(WideBound bound, float k) {
  const double k_wide = k;
  const double k_size = k_wide < 0 ? -k_wide : k_wide;
  const double k_excess = 16.0 * k_wide - 3.0;
  WideFactors factors{};
  factors.neighbours = 0x1p-25 * k_size;
  factors.y_share = bound == WideBound::NonNegativeSmallK ? 0x1p-47 : 0x1p-25;
  factors.t_share = bound == WideBound::NonNegative
                        ? 0x1p-27 * (k_excess < 0 ? -k_excess : k_excess)
                        : 0x1p-24 * k_size + 0x1p-27;
  factors.tiny = -0x1p-1074;
  factors.off_scale = 0x1p24;
  factors.below = bound == WideBound::NonNegativeSmallK ? (1.0 - 0x1p-25) * 0x1p-24 : 1.0 - 0x1p-25;
  return factors;
}

// The kernels that step one profile in doubles to the next, certified by the nearest single: for
// each interior node 1 to 100 its single into temp and next and its double into to, and the index
// of each node they could not certify (whose values there are to be redone) into redo. They read
// nothing but from, and return how many went into redo.
using WideKernel = int (*)(const double* from, double* to, float* temp, float* next, float k,
                           std::uint8_t* redo);
struct WideKernels {
  WideKernel any;                   // every profile and K
  WideKernel non_negative;          // only profiles with no node below zero, and 0 <= K <= 1/2
  WideKernel non_negative_small_k;  // the same with 0 <= K <= 0.42
};
WideKernels wide_kernels_pairs();  // in the compiler's portable pairs of doubles, everywhere
#if defined(__x86_64__) || defined(__i386__)
WideKernels wide_kernels_avx2_fma();
#endif

// The faces of a run of steps in doubles: an Insulated face stepped against its inner neighbour,
// a Fixed face at its value.
struct WideFaces {
  bool left_insulated;
  bool right_insulated;
  double left;
  double right;
};

// The run kernels: up to `steps` steps in doubles, from one profile to the other and back, each
// step certified in full as the wide kernels and WideStepper's faces certify it, or not taken:
// they stop before the first step with a node or a face that they could not certify, whose
// profile (the one that step was to write) they may have partly written. They read nothing but
// the profile of the step they take, and write nothing but the profile after it, all 102 nodes.
// They return how many steps they took; after an even number the profile is in from, else in to.
using WideRunKernel = int (*)(double* from, double* to, int steps, float k, const WideFaces& faces);
struct WideRunKernels {
  WideRunKernel any = nullptr;  // as WideKernels
  WideRunKernel non_negative = nullptr;
  WideRunKernel non_negative_small_k = nullptr;
};
WideRunKernels wide_run_kernels_pairs();

// An Insulated face's new value from its own and its inner neighbour's old ones, in doubles in the
// order of the exact step, taken by the nearest single with the bound for any profile of an
// interior node whose neighbours are both the inner one. Whether it is taken; its single into
// value when it is.
inline bool insulated_face_in_doubles(double inner, double self, float k, float& value) {
  const double y = (inner - self) * 2.0 * k + self;
  const double k_size = std::fabs(static_cast<double>(k));
  const double e = 0x1p-25 * k_size * (2.0 * std::fabs(inner)) +
                   ((0x1p-24 * k_size + 0x1p-27) * std::fabs(self) - 0x1p-1074);
  const float single = static_cast<float>(y);
  const double f = single;
  std::uint64_t gap_bits = 0;
  const double below = f * (1.0 - 0x1p-25);
  std::memcpy(&gap_bits, &below, sizeof gap_bits);
  gap_bits &= 0x7FF0000000000000u;
  double half_gap = 0;
  std::memcpy(&half_gap, &gap_bits, sizeof half_gap);
  value = single;
  return 0x1p24 * std::fabs(y - f) + e < half_gap;
}

// Steps a run state on and on with wide kernels, keeping its profile in doubles between the steps:
// each step gives the state that advance_one_step_in<X> gives, bit for bit. While it lives, nothing
// else may change the state's temperatures, modes or diffusion number.
template <class X>
class WideStepper {
 public:
  // With run kernels, several steps at once go through them.
  WideStepper(const RunState& state, WideKernels kernels, WideRunKernels runs = {})
      : kernels_(kernels), runs_(runs) {
    constexpr std::size_t LAST = NODE_COUNT - 1;
    const auto below_zero = [](float value) { return value < 0.0f; };
    double* from = profiles_[0].nodes();
    for (std::size_t i = 0; i < NODE_COUNT; ++i) {
      from[i] = state.temp[i];
      non_negative_ = non_negative_ && !below_zero(state.temp[i]);
    }
    // A Fixed face takes the value that next_temp holds at the first step, and keeps it.
    non_negative_ = non_negative_ &&
                    !(state.left_mode != SideMode::Insulated && below_zero(state.next_temp[0])) &&
                    !(state.right_mode != SideMode::Insulated && below_zero(state.next_temp[LAST]));
  }

  // One step; returns how many nodes were redone in the exact arithmetic.
  int advance(RunState& state) {
    const float k = state.diffusion_number;
    constexpr std::size_t LAST = NODE_COUNT - 1;
    const double* from = profiles_[current_].nodes();
    double* to = profiles_[1 - current_].nodes();
    // The left face before the interior and the right one after it, each from the old profile in
    // doubles, so that neither holds up the steps behind it: the right face's inner neighbour is
    // the last node that the step before stored, and the next step's first group reads the left
    // face's new value across the store of the group beside it, which waits while that store is
    // still on its way. A Fixed face takes what next_temp holds, as the copy of the exact step
    // does.
    const float left =
        state.left_mode == SideMode::Insulated ? face(from[1], from[0], k) : state.next_temp[0];
    state.temp[0] = state.next_temp[0] = left;
    to[0] = left;
    const WideKernel kernel = choose(kernels_, k);
    std::array<std::uint8_t, NODE_COUNT> redo;
    const int redone = kernel(from, to, state.temp.data(), state.next_temp.data(), k, redo.data());
    const float right = state.right_mode == SideMode::Insulated
                            ? face(from[LAST - 1], from[LAST], k)
                            : state.next_temp[LAST];
    state.temp[LAST] = state.next_temp[LAST] = right;
    to[LAST] = right;
    for (int j = 0; j < redone; ++j) {
      const std::size_t i = redo[static_cast<std::size_t>(j)];
      const float value =
          interior_node_in<X>(static_cast<float>(from[i - 1]), static_cast<float>(from[i]),
                              static_cast<float>(from[i + 1]), k);
      state.temp[i] = state.next_temp[i] = value;
      to[i] = value;
    }
    // Where the copy loop of the exact step leaves its counter.
    state.node = static_cast<std::int16_t>(NODE_COUNT);
    current_ = 1 - current_;
    return redone;
  }

  // `steps` steps, the state after them that many single steps give; returns how many nodes were
  // redone. A run kernel takes the steps it certifies in full, in doubles alone; a step it does
  // not is a single step, with its nodes redone. The singles of the state are stored once, at the
  // end: a single step reads only a Fixed face's from next_temp, which no step changes.
  int advance(RunState& state, int steps) {
    const float k = state.diffusion_number;
    const WideRunKernel run = choose(runs_, k);
    int redone = 0;
    if (run == nullptr) {
      for (int n = 0; n < steps; ++n) redone += advance(state);
      return redone;
    }
    constexpr std::size_t LAST = NODE_COUNT - 1;
    const WideFaces faces{state.left_mode == SideMode::Insulated,
                          state.right_mode == SideMode::Insulated, state.next_temp[0],
                          state.next_temp[LAST]};
    bool singles_behind = false;
    while (steps > 0) {
      const int taken =
          run(profiles_[current_].nodes(), profiles_[1 - current_].nodes(), steps, k, faces);
      current_ ^= static_cast<std::size_t>(taken) & 1;
      steps -= taken;
      singles_behind = singles_behind || taken > 0;
      if (steps == 0) break;
      redone += advance(state);
      singles_behind = false;
      --steps;
    }
    if (singles_behind) {
      const double* now = profiles_[current_].nodes();
      for (std::size_t i = 0; i < NODE_COUNT; ++i) {
        state.temp[i] = state.next_temp[i] = static_cast<float>(now[i]);
      }
      state.node = static_cast<std::int16_t>(NODE_COUNT);
    }
    return redone;
  }

 private:
  // The kernel whose bound covers this profile and K.
  template <class Kernels>
  auto choose(const Kernels& kernels, float k) const {
    // A K of -0 goes to the bound for any: with it, and a node of -0, y is a zero of the sign
    // that the run kernel's ends do not keep.
    return !(non_negative_ && !std::signbit(k) && k <= 0.5f) ? kernels.any
           : k <= 0.42f                                      ? kernels.non_negative_small_k
                                                             : kernels.non_negative;
  }

  // An Insulated face's new value: in doubles where they are certified, else in the exact
  // arithmetic.
  static float face(double inner, double self, float k) {
    float value = 0.0f;
    if (insulated_face_in_doubles(inner, self, k, value)) return value;
    return insulated_face_in<X>(static_cast<float>(inner), static_cast<float>(self), k);
  }

  std::array<WideProfile, 2> profiles_{};
  WideKernels kernels_;
  WideRunKernels runs_;
  std::size_t current_ = 0;
  bool non_negative_ = true;
};

}  // namespace tervanok
