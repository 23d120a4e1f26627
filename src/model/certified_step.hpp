// The conduction step done in doubles, several nodes at once, with a certificate for each node that
// its single is the one the exact arithmetic stores; every node without one is redone exactly.
#pragma once

#include <array>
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
// the last multiply and add may be one fused multiply-add) and call it y.
//
// Bound. Let R be the value without any rounding and A = |l| + |r| + 2|t|. Every intermediate is a
// multiple of 2^-298 (the singles are multiples of 2^-149), so none falls below the normal range
// of either format, and none exceeds 2^260, so none overflows: each operation of an arithmetic of
// unit roundoff w gives x(1 + d) with |d| <= w. Following the four roundings through,
// |result - R| <= w |t| + ((1 + w)^4 - 1) |K| A <= w (|t| + 4 (1 + 2w) |K| A); a fused
// multiply-add only drops a term. With w = 2^-53 for y and 2^-64 for X:
//     |X - y| <= B = 2^-52 (|t| + 4 |K| A).
//
// Certificate. The kernels compute e = (2^-47 |K|) (|l| + |r|) + (2^-46 |K| + 2^-49) |t|, which
// is 2^-49 (|t| + 4 |K| A) = 8 B without rounding; 2^-47 |K| is exact, and the other roundings
// (at most five, each of a sum or product of non-negative terms) lose at most a factor
// (1 - 2^-53) each, so e >= 7.99 B. As |y| <= (1 + 2^-52) 2^52 B, half an ulp of y - e or y + e
// is below e / 15, so the rounded ends lo = y - e and hi = y + e still hold X strictly inside
// (lo < y - B <= X <= y + B < hi) whenever e > 0; when e = 0, B = 0 and X = y, zero's sign
// included (both arithmetics follow the same rules for it). Rounding to a single is monotone: when
// lo and hi round to the same single, bit for bit and as numbers, X rounds to it too, and that is
// the stored value. A tie at the store, a node on a midpoint beside tiny neighbours, a zero whose
// sign is in doubt: lo and hi round apart, and the node is redone.
//
// Preconditions, checked before a kernel is used (plain_double_arithmetic): doubles and singles
// round to nearest with ties to even, and subnormal operands and results are kept, not flushed to
// zero. Temperatures and K may be any singles: a value that is not finite makes e infinite (so lo
// and hi are infinities of opposite signs) or lo and hi NaN, which equals nothing, so such nodes
// are redone. Any K, negative or above 1 included, is
// covered.

// The ways of certifying the interior nodes.
enum class CertifiedKernel {
  Pairs,    // two doubles at a time, with the compiler's portable vectors (SSE2, WebAssembly, NEON)
  Avx2Fma,  // four doubles at a time with AVX2 and fused multiply-adds (x86 only)
};

// Whether this processor has what a kernel needs.
bool kernel_is_available(CertifiedKernel kernel);

// Whether the floating-point environment is the one the certificate assumes: round to nearest,
// ties to even, nothing flushed to zero (and, where the exact arithmetic is the x87's, the FPU at
// its 64-bit precision, rounding to nearest).
bool plain_double_arithmetic();

// The kernels: for each interior node 1 to 100, either the certified single into next, or its index
// into redo. They return how many went into redo.
using InteriorKernel = int (*)(const float* temp, float* next, float k, std::uint8_t* redo);
int certify_interior_pairs(const float* temp, float* next, float k, std::uint8_t* redo);
#if defined(__x86_64__) || defined(__i386__)
int certify_interior_avx2_fma(const float* temp, float* next, float k, std::uint8_t* redo);
#endif
InteriorKernel interior_kernel(CertifiedKernel kernel);

// temp = next_temp, in 16-byte moves (a string move of the whole costs more than its 408 bytes),
// each over the four nodes that a kernel's group reads as its own, so that the next step's loads of
// them are served from the moves still on their way to memory.
inline void copy_profile(const float* from, float* to) {
  using Four = float __attribute__((vector_size(16)));
  to[0] = from[0];
  for (std::size_t i = 1; i + 4 < NODE_COUNT; i += 4) {
    Four four;
    std::memcpy(&four, from + i, sizeof four);
    std::memcpy(to + i, &four, sizeof four);
  }
  to[NODE_COUNT - 1] = from[NODE_COUNT - 1];
}

// The whole step with a certified kernel: the faces and every node that the kernel did not certify
// in the exact arithmetic X. The state after it is the state after advance_one_step_in<X>, node's
// final value included. Returns how many nodes were redone.
template <class X>
int advance_one_step_certified_in(RunState& state, InteriorKernel kernel) {
  const float k = state.diffusion_number;
  constexpr std::size_t LAST = NODE_COUNT - 1;
  if (state.left_mode == SideMode::Insulated) {
    state.next_temp[0] = insulated_face_in<X>(state.temp[1], state.temp[0], k);
  }
  if (state.right_mode == SideMode::Insulated) {
    state.next_temp[LAST] = insulated_face_in<X>(state.temp[LAST - 1], state.temp[LAST], k);
  }
  std::array<std::uint8_t, NODE_COUNT> redo;
  const int redone = kernel(state.temp.data(), state.next_temp.data(), k, redo.data());
  for (int j = 0; j < redone; ++j) {
    const std::size_t i = redo[static_cast<std::size_t>(j)];
    state.next_temp[i] =
        interior_node_in<X>(state.temp[i - 1], state.temp[i], state.temp[i + 1], k);
  }
  copy_profile(state.next_temp.data(), state.temp.data());
  // Where the copy loop of the exact step leaves its counter.
  state.node = static_cast<std::int16_t>(NODE_COUNT);
  return redone;
}

}  // namespace tervanok
