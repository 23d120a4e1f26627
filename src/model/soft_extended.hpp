// Double-extended arithmetic (64-bit significand, 15-bit exponent) done in software, bit for bit.
#pragma once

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
// Most numbers of the step are doubles, and most of their sums and products are exact in double.
// So a Value is held as the exact sum hi + lo of two doubles: lo is zero for a double and holds
// the last bits of a 64-bit significand otherwise. Each operation is first done in double; an
// error-free transformation then gives its rounding error exactly, and when that error is zero,
// or fits below hi within 64 bits, the pair is the double-extended result with nothing rounded.
// Only the rest (a true rounding to 64 bits, magnitudes beyond double, infinities in arithmetic,
// NaNs) takes the full software path. Numbers that do not fit a pair, NaNs made by arithmetic
// among them, are kept as their ExtendedBits inside two quiet NaNs; every fast path fails on
// those by itself, since lo is then a NaN.
struct SoftExtended {
  struct Value {
    double hi = 0.0;
    double lo = 0.0;
  };

  static Value widen(float single) { return {static_cast<double>(single), 0.0}; }

  static Value add(Value a, Value b) {
    if (a.lo == 0.0 && b.lo == 0.0) {
      const double sum = a.hi + b.hi;
      const double error = two_sum_error(a.hi, b.hi, sum);
      if (error == 0.0) return {sum, 0.0};
      if (fits_below(sum, error)) return {sum, error};
    }
    return full_add(a, b);
  }

  static Value subtract(Value a, Value b) {
    if (a.lo == 0.0 && b.lo == 0.0) {
      const double difference = a.hi - b.hi;
      const double error = two_sum_error(a.hi, -b.hi, difference);
      if (error == 0.0) return {difference, 0.0};
      if (fits_below(difference, error)) return {difference, error};
    }
    return full_subtract(a, b);
  }

  static Value multiply(Value a, Value b) {
    if (a.lo == 0.0 && b.lo == 0.0) {
      const double product = a.hi * b.hi;
      const double magnitude = std::fabs(product);
      // Within these bounds no partial product of the error term underflows or overflows.
      if (magnitude >= 0x1p-968 && magnitude <= 0x1p1000) {
        const double error = two_product_error(a.hi, b.hi, product);
        if (error == 0.0) return {product, 0.0};
        if (fits_below(product, error)) return {product, error};
      } else if (product == 0.0 && (a.hi == 0.0 || b.hi == 0.0)) {
        return {product, 0.0};
      }
    }
    return full_multiply(a, b);
  }

  static Value twice(Value v) {
    if (std::fabs(v.hi) < 0x1p1023) return {v.hi * 2.0, v.lo * 2.0};
    return full_twice(v);
  }

  static float to_single(Value v) {
    if (v.lo == 0.0) return static_cast<float>(v.hi);
    std::uint64_t hi_bits = 0;
    std::memcpy(&hi_bits, &v.hi, sizeof hi_bits);
    const auto biased = static_cast<int>((hi_bits >> 52) & 0x7FF);
    // Only where singles are normal; a NaN holding ExtendedBits is outside too.
    if (biased >= 1023 - 126 && biased < 1023 + 128) {
      // hi rounds to the same single as hi + lo unless hi lies halfway between two singles.
      constexpr std::uint64_t BELOW_SINGLE = (std::uint64_t{1} << 29) - 1;
      if ((hi_bits & BELOW_SINGLE) != (std::uint64_t{1} << 28)) return static_cast<float>(v.hi);
      const std::uint64_t truncated_bits = hi_bits & ~BELOW_SINGLE;
      double truncated = 0.0;
      std::memcpy(&truncated, &truncated_bits, sizeof truncated);
      const float toward_zero = static_cast<float>(truncated);
      if ((v.lo > 0.0) != (v.hi > 0.0)) return toward_zero;
      std::uint32_t single_bits = 0;
      std::memcpy(&single_bits, &toward_zero, sizeof single_bits);
      ++single_bits;  // the next single away from zero, infinity after the largest
      float away = 0.0f;
      std::memcpy(&away, &single_bits, sizeof away);
      return away;
    }
    return full_to_single(v);
  }

  // The full software path of each operation; exact for every operand, fast for none.
  static Value full_add(Value a, Value b);
  static Value full_subtract(Value a, Value b);
  static Value full_multiply(Value a, Value b);
  static Value full_twice(Value v);
  static float full_to_single(Value v);

  // The number a Value holds, and back.
  static ExtendedBits to_bits(Value v);
  static Value from_bits(ExtendedBits bits);

 private:
  // The exact rounding error of sum = fl(a + b) (Knuth's TwoSum, any order of magnitudes).
  static double two_sum_error(double a, double b, double sum) {
    const double b_part = sum - a;
    const double a_part = sum - b_part;
    return (a - a_part) + (b - b_part);
  }

  // The exact rounding error of product = fl(a * b), where neither overflows nor underflows.
  static double two_product_error(double a, double b, double product) {
#if defined(FP_FAST_FMA)
    return std::fma(a, b, -product);
#else
    // Dekker's product: split each factor into halves of 26 bits whose products are exact.
    constexpr double SPLITTER = 0x1p27 + 1.0;
    const double a_scaled = SPLITTER * a;
    const double a_high = a_scaled - (a_scaled - a);
    const double a_low = a - a_high;
    const double b_scaled = SPLITTER * b;
    const double b_high = b_scaled - (b_scaled - b);
    const double b_low = b - b_high;
    return a_low * b_low - (((product - a_high * b_high) - a_low * b_high) - a_high * b_low);
#endif
  }

  // Whether head + error, with error the rounding error of head, has a 64-bit significand: the
  // error must be a whole multiple of 2^-63 times head's binade. (Conservative when head is a
  // power of two and the error lies below it; the full path then decides.)
  static bool fits_below(double head, double error) {
    std::uint64_t head_bits = 0;
    std::memcpy(&head_bits, &head, sizeof head_bits);
    const std::uint64_t biased = (head_bits >> 52) & 0x7FF;
    if (biased < 12 || biased == 0x7FF) return false;
    // Adding 1.5 * 2^52 quanta rounds error to a whole number of quanta.
    const std::uint64_t rounder_bits = ((biased - 11) << 52) | (std::uint64_t{1} << 51);
    double rounder = 0.0;
    std::memcpy(&rounder, &rounder_bits, sizeof rounder);
    return (error + rounder) - rounder == error;
  }
};

}  // namespace tervanok
