// Double-extended arithmetic (64-bit significand, 15-bit exponent) done in software, bit for bit.
#pragma once

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tervanok {

// A double-extended number as it lies in memory: the significand with its explicit integer bit,
// and the sign bit above the 15-bit biased exponent.
struct ExtendedBits {
  std::uint64_t significand = 0;
  std::uint16_t sign_exponent = 0;

  friend bool operator==(const ExtendedBits&, const ExtendedBits&) = default;
};

// The same policy as HardwareExtended, for platforms whose long double is another format.
//
// A Value is held as the exact sum hi + lo of two doubles: lo is zero when the number is a
// double, and holds the last bits of a 64-bit significand otherwise. The step's numbers are
// singles and their sums and products, which are nearly always exact in double. So each
// operation is first done in double, and a cheap test shows that result exact: for a sum, that
// taking either operand away gives the other back; for a product, that the significands are
// short enough. An exact double result is the extended result too. Otherwise an error-free
// transformation (TwoSum, Dekker's product) gives the rounding error, and when that fits below
// the double result within 64 bits, the pair is the extended result. Only the rest (a true
// rounding to 64 bits, magnitudes beyond double, infinities and NaNs in arithmetic) takes the
// full software path. Numbers that no pair holds (out of double's range, NaNs made by
// arithmetic) are kept as their ExtendedBits inside two quiet NaNs, which every fast path
// refuses by itself.
struct SoftExtended {
  struct Value {
    double hi = 0.0;
    double lo = 0.0;
  };

  static Value widen(float single) { return {static_cast<double>(single), 0.0}; }

  // Each fast path keeps its parts in plain doubles, which stay in registers where the step
  // inlines it.
  static Value add(Value a, Value b) {
    double hi = a.hi + b.hi;
    double lo = 0.0;
    if (!(a.lo == 0.0 && b.lo == 0.0 && sum_is_exact(a.hi, b.hi, hi))) [[unlikely]] {
      hi = slow_add_hi(a.hi, a.lo, b.hi, b.lo);
      lo = slow_add_lo(a.hi, a.lo, b.hi, b.lo);
    }
    return {hi, lo};
  }

  static Value subtract(Value a, Value b) {
    double hi = a.hi - b.hi;
    double lo = 0.0;
    if (!(a.lo == 0.0 && b.lo == 0.0 && difference_is_exact(a.hi, b.hi, hi))) [[unlikely]] {
      hi = slow_subtract_hi(a.hi, a.lo, b.hi, b.lo);
      lo = slow_subtract_lo(a.hi, a.lo, b.hi, b.lo);
    }
    return {hi, lo};
  }

  static Value multiply(Value a, Value b) {
    double hi = a.hi * b.hi;
    double lo = 0.0;
    const double magnitude = std::fabs(hi);
    // Significands with 53 trailing zeros between them, as a temperature's and K's have, make a
    // product of 53 bits at most: exact unless it overflows or underflows.
    if (!(a.lo == 0.0 && b.lo == 0.0 && trailing_zeros(a.hi) + trailing_zeros(b.hi) >= 53 &&
          ((magnitude >= DBL_MIN && magnitude <= DBL_MAX) ||
           (magnitude == 0.0 && (a.hi == 0.0 || b.hi == 0.0))))) [[unlikely]] {
      hi = slow_multiply_hi(a.hi, a.lo, b.hi, b.lo);
      lo = slow_multiply_lo(a.hi, a.lo, b.hi, b.lo);
    }
    return {hi, lo};
  }

  static Value twice(Value v) {
    double hi = v.hi * 2.0;
    double lo = v.lo * 2.0;
    if (!(std::fabs(v.hi) < 0x1p1023)) [[unlikely]] {
      hi = slow_twice_hi(v.hi, v.lo);
      lo = slow_twice_lo(v.hi, v.lo);
    }
    return {hi, lo};
  }

  static float to_single(Value v) {
    if (v.lo == 0.0) [[likely]]
      return static_cast<float>(v.hi);
    return slow_to_single(v.hi, v.lo);
  }

  // The full software path of each operation; exact for every operand, fast for none.
  static Value full_add(Value a, Value b) noexcept;
  static Value full_subtract(Value a, Value b) noexcept;
  static Value full_multiply(Value a, Value b) noexcept;
  static Value full_twice(Value v) noexcept;
  static float full_to_single(Value v) noexcept;

  // The number a Value holds, and back.
  static ExtendedBits to_bits(Value v) noexcept;
  static Value from_bits(ExtendedBits bits) noexcept;

 private:
  // Whether fl(a + b) is a + b: then sum - a and sum - b are exact too and give b and a back;
  // otherwise the one of them that subtracts the larger operand is exact and differs.
  static bool sum_is_exact(double a, double b, double sum) { return sum - a == b && sum - b == a; }
  // The same for difference = fl(a - b), the sum of a and -b.
  static bool difference_is_exact(double a, double b, double difference) {
    return a - difference == b && difference + b == a;
  }

  // The trailing zeros of x's 53-bit significand, as if it had its leading bit (so at most 52).
  static int trailing_zeros(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return std::countr_zero(bits | (std::uint64_t{1} << 52));
  }

  // The slow path of each operation, taken when its operands are not both doubles or its result
  // in double was not shown exact. Each gives one part of the result, so that no structure has
  // to pass through memory to meet the fast path's parts (the two calls are rare); and each
  // reads nothing but its arguments and writes nothing, which lets a loop around the fast path
  // keep its own state in registers across them.
  [[gnu::const]] static double slow_add_hi(double a_hi, double a_lo, double b_hi,
                                           double b_lo) noexcept;
  [[gnu::const]] static double slow_add_lo(double a_hi, double a_lo, double b_hi,
                                           double b_lo) noexcept;
  [[gnu::const]] static double slow_subtract_hi(double a_hi, double a_lo, double b_hi,
                                                double b_lo) noexcept;
  [[gnu::const]] static double slow_subtract_lo(double a_hi, double a_lo, double b_hi,
                                                double b_lo) noexcept;
  [[gnu::const]] static double slow_multiply_hi(double a_hi, double a_lo, double b_hi,
                                                double b_lo) noexcept;
  [[gnu::const]] static double slow_multiply_lo(double a_hi, double a_lo, double b_hi,
                                                double b_lo) noexcept;
  [[gnu::const]] static double slow_twice_hi(double hi, double lo) noexcept;
  [[gnu::const]] static double slow_twice_lo(double hi, double lo) noexcept;
  [[gnu::const]] static float slow_to_single(double hi, double lo) noexcept;
  static Value slow_add(Value a, Value b) noexcept;
  static Value slow_subtract(Value a, Value b) noexcept;
  static Value slow_multiply(Value a, Value b) noexcept;
};

}  // namespace tervanok
