// Double-extended arithmetic in software: the full path, exact for every operand.
#include "model/soft_extended.hpp"

#include <bit>
#include <cfloat>
#include <limits>
#include <utility>

namespace tervanok {

// The fast paths rest on double operations being done in double, rounded to nearest.
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<float>::is_iec559,
              "double and float must be the IEEE 754 binary formats");
static_assert(FLT_EVAL_METHOD == 0,
              "double arithmetic must not be evaluated in a wider format (use SSE2, not x87)");

namespace {

constexpr std::uint64_t INTEGER_BIT = std::uint64_t{1} << 63;
constexpr std::uint64_t QUIET_BIT = std::uint64_t{1} << 62;
constexpr std::uint16_t SIGN_BIT = 0x8000;
constexpr int SPECIAL_EXPONENT = 0x7FFF;  // biased exponent of infinities and NaNs
constexpr int BIAS = 16383;
// What an invalid operation gives: the negative quiet NaN with no payload.
constexpr ExtendedBits DEFAULT_NAN{INTEGER_BIT | QUIET_BIT, 0xFFFF};
constexpr ExtendedBits TWO{INTEGER_BIT, BIAS + 1};

constexpr std::uint64_t DOUBLE_FRACTION = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t DOUBLE_QUIET_NAN = 0x7FF8000000000000;
constexpr std::uint64_t LOW_HALF = 0xFFFFFFFF;

std::uint64_t bits_of(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double double_from(std::uint64_t bits) {
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float single_from(std::uint32_t bits) {
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The exact rounding error of sum = fl(a + b) (Knuth's TwoSum, for any order of magnitudes).
double two_sum_error(double a, double b, double sum) {
  const double b_part = sum - a;
  const double a_part = sum - b_part;
  return (a - a_part) + (b - b_part);
}

// The exact rounding error of product = fl(a * b), where no partial product overflows or
// underflows.
double two_product_error(double a, double b, double product) {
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
bool fits_below(double head, double error) {
  const std::uint64_t biased = (bits_of(head) >> 52) & 0x7FF;
  if (biased < 12 || biased == 0x7FF) return false;
  // Adding 1.5 * 2^52 quanta rounds error to a whole number of quanta.
  const double rounder = double_from(((biased - 11) << 52) | (std::uint64_t{1} << 51));
  return (error + rounder) - rounder == error;
}

// An unsigned 128-bit number, for significands with their guard bits and for exact products.
struct Wide {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

bool is_zero(Wide w) { return (w.high | w.low) == 0; }

bool less(Wide a, Wide b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }

Wide plus(Wide a, Wide b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1u : 0u), low};
}

Wide minus(Wide a, Wide b) {  // a >= b
  return {a.high - b.high - (a.low < b.low ? 1u : 0u), a.low - b.low};
}

Wide times(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a0 = a & LOW_HALF, a1 = a >> 32, b0 = b & LOW_HALF, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const std::uint64_t middle = (p00 >> 32) + (p01 & LOW_HALF) + (p10 & LOW_HALF);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & LOW_HALF)};
}

int leading_zeros(Wide w) {  // w != 0
  return w.high != 0 ? std::countl_zero(w.high) : 64 + std::countl_zero(w.low);
}

Wide shift_left(Wide w, int n) {  // 0 <= n < 128
  if (n == 0) return w;
  if (n >= 64) return {w.low << (n - 64), 0};
  return {(w.high << n) | (w.low >> (64 - n)), w.low << n};
}

// Shifts right, and keeps in the lowest bit whether anything nonzero was shifted out: enough for
// rounding to nearest, which only asks whether something lies below the round bit.
Wide shift_right_jam(Wide w, int n) {
  if (n <= 0) return w;
  if (n >= 128) return {0, is_zero(w) ? 0u : 1u};
  if (n >= 64) {
    const int m = n - 64;
    const std::uint64_t lost = (m == 0 ? 0 : w.high << (64 - m)) | w.low;
    return {0, (w.high >> m) | (lost != 0 ? 1u : 0u)};
  }
  const std::uint64_t lost = w.low << (64 - n);
  return {w.high >> n, (w.low >> n) | (w.high << (64 - n)) | (lost != 0 ? 1u : 0u)};
}

enum class Kind { Zero, Finite, Infinite, QuietNan, SignalingNan, Unsupported };

Kind kind_of(ExtendedBits x) {
  const int exponent = x.sign_exponent & SPECIAL_EXPONENT;
  const bool integer_bit = (x.significand & INTEGER_BIT) != 0;
  if (exponent == SPECIAL_EXPONENT) {
    if (!integer_bit) return Kind::Unsupported;  // pseudo-infinity, pseudo-NaN
    if ((x.significand << 1) == 0) return Kind::Infinite;
    return (x.significand & QUIET_BIT) != 0 ? Kind::QuietNan : Kind::SignalingNan;
  }
  if (exponent == 0) return x.significand == 0 ? Kind::Zero : Kind::Finite;
  return integer_bit ? Kind::Finite : Kind::Unsupported;  // an unnormal otherwise
}

bool is_nan(Kind k) { return k == Kind::QuietNan || k == Kind::SignalingNan; }

bool is_negative(ExtendedBits x) { return (x.sign_exponent & SIGN_BIT) != 0; }

std::uint16_t sign_of(bool negative) { return negative ? SIGN_BIT : std::uint16_t{0}; }

ExtendedBits zero(bool negative) { return {0, sign_of(negative)}; }

ExtendedBits infinity(bool negative) {
  return {INTEGER_BIT, static_cast<std::uint16_t>(sign_of(negative) | SPECIAL_EXPONENT)};
}

// The NaN that an operation with a NaN operand gives, by the x87 rules: of two NaNs the one with
// the larger significand (so a quiet one before a signalling one), then the positive one;
// quietened.
ExtendedBits propagated_nan(ExtendedBits a, Kind a_kind, ExtendedBits b, Kind b_kind) {
  ExtendedBits chosen = a;
  if (!is_nan(a_kind)) {
    chosen = b;
  } else if (is_nan(b_kind)) {
    if (a.significand != b.significand) {
      chosen = a.significand > b.significand ? a : b;
    } else {
      chosen = is_negative(a) ? b : a;
    }
  }
  chosen.significand |= QUIET_BIT;
  return chosen;
}

// A finite number as significand * 2^(exponent - BIAS - 63); the significand need not be
// normalised (subnormals keep exponent 1).
struct Parts {
  bool negative = false;
  int exponent = 0;
  std::uint64_t significand = 0;
};

Parts parts_of(ExtendedBits x) {
  const int exponent = x.sign_exponent & SPECIAL_EXPONENT;
  return {is_negative(x), exponent == 0 ? 1 : exponent, x.significand};
}

// Rounds magnitude * 2^(exponent - BIAS - 127) to the nearest double-extended number, a tie to
// the even one, with subnormal results and overflow to infinity. magnitude != 0.
ExtendedBits round_to_extended(bool negative, int exponent, Wide magnitude) {
  const int shift = leading_zeros(magnitude);
  magnitude = shift_left(magnitude, shift);
  exponent -= shift;
  if (exponent <= 0) {  // below the normal range: the significand loses bits instead
    magnitude = shift_right_jam(magnitude, 1 - exponent);
    exponent = 0;
  }
  std::uint64_t significand = magnitude.high;
  const bool round_bit = (magnitude.low >> 63) != 0;
  const bool sticky = (magnitude.low << 1) != 0;
  if (round_bit && (sticky || (significand & 1) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = INTEGER_BIT;
      ++exponent;
    } else if (exponent == 0 && (significand & INTEGER_BIT) != 0) {
      exponent = 1;  // a subnormal rounded up to the smallest normal
    }
  }
  if (exponent >= SPECIAL_EXPONENT) return infinity(negative);
  return {significand, static_cast<std::uint16_t>(sign_of(negative) | exponent)};
}

ExtendedBits add_bits(ExtendedBits a, ExtendedBits b, bool negate_b) {
  const Kind a_kind = kind_of(a);
  const Kind b_kind = kind_of(b);
  if (a_kind == Kind::Unsupported || b_kind == Kind::Unsupported) return DEFAULT_NAN;
  if (is_nan(a_kind) || is_nan(b_kind)) return propagated_nan(a, a_kind, b, b_kind);
  if (negate_b) b.sign_exponent ^= SIGN_BIT;
  if (a_kind == Kind::Infinite || b_kind == Kind::Infinite) {
    if (a_kind == b_kind && is_negative(a) != is_negative(b)) return DEFAULT_NAN;
    return infinity(is_negative(a_kind == Kind::Infinite ? a : b));
  }
  if (a_kind == Kind::Zero && b_kind == Kind::Zero) {
    return zero(is_negative(a) && is_negative(b));
  }
  Parts x = parts_of(a);
  Parts y = parts_of(b);
  if (y.exponent > x.exponent) std::swap(x, y);
  // One bit of headroom above the significands for a carry, 63 guard bits below.
  const Wide x_wide{x.significand >> 1, x.significand << 63};
  const Wide y_wide =
      shift_right_jam({y.significand >> 1, y.significand << 63}, x.exponent - y.exponent);
  const int exponent = x.exponent + 1;
  if (x.negative == y.negative) {
    return round_to_extended(x.negative, exponent, plus(x_wide, y_wide));
  }
  if (less(x_wide, y_wide)) return round_to_extended(y.negative, exponent, minus(y_wide, x_wide));
  if (less(y_wide, x_wide)) return round_to_extended(x.negative, exponent, minus(x_wide, y_wide));
  return zero(false);  // an exact cancellation is +0 when rounding to nearest
}

ExtendedBits multiply_bits(ExtendedBits a, ExtendedBits b) {
  const Kind a_kind = kind_of(a);
  const Kind b_kind = kind_of(b);
  if (a_kind == Kind::Unsupported || b_kind == Kind::Unsupported) return DEFAULT_NAN;
  if (is_nan(a_kind) || is_nan(b_kind)) return propagated_nan(a, a_kind, b, b_kind);
  const bool negative = is_negative(a) != is_negative(b);
  if (a_kind == Kind::Infinite || b_kind == Kind::Infinite) {
    if (a_kind == Kind::Zero || b_kind == Kind::Zero) return DEFAULT_NAN;
    return infinity(negative);
  }
  if (a_kind == Kind::Zero || b_kind == Kind::Zero) return zero(negative);
  const Parts x = parts_of(a);
  const Parts y = parts_of(b);
  return round_to_extended(negative, x.exponent + y.exponent - BIAS + 1,
                           times(x.significand, y.significand));
}

float single_of(ExtendedBits x) {
  const bool negative = is_negative(x);
  const std::uint32_t sign = negative ? 0x80000000u : 0u;
  switch (kind_of(x)) {
    case Kind::Unsupported:
      return single_from(0xFFC00000u);
    case Kind::QuietNan:
    case Kind::SignalingNan:  // quietened, the payload cut to its top bits
      return single_from(sign | 0x7FC00000u |
                         static_cast<std::uint32_t>((x.significand >> 40) & 0x3FFFFF));
    case Kind::Infinite:
      return single_from(sign | 0x7F800000u);
    case Kind::Zero:
      return single_from(sign);
    case Kind::Finite:
      break;
  }
  const Parts p = parts_of(x);
  const int shift = std::countl_zero(p.significand);
  // The biased exponent of a single whose value is the normalised significand * 2^-63.
  const int exponent = p.exponent - shift - BIAS + 127;
  if (exponent >= 255) return single_from(sign | 0x7F800000u);
  // Keep 24 bits, or fewer for a subnormal single, and round on what is left.
  const Wide kept =
      shift_right_jam({p.significand << shift, 0}, 40 + (exponent < 1 ? 1 - exponent : 0));
  std::uint64_t mantissa = kept.high;
  const bool round_bit = (kept.low >> 63) != 0;
  const bool sticky = (kept.low << 1) != 0;
  if (round_bit && (sticky || (mantissa & 1) != 0)) ++mantissa;
  // Adding the mantissa with its leading bit carries into the exponent field where it must.
  const std::uint64_t magnitude =
      (exponent >= 1 ? static_cast<std::uint64_t>(exponent - 1) << 23 : 0) + mantissa;
  if (magnitude >= 0x7F800000u) return single_from(sign | 0x7F800000u);
  return single_from(sign | static_cast<std::uint32_t>(magnitude));
}

ExtendedBits bits_of_double(double value) {
  const std::uint64_t bits = bits_of(value);
  const bool negative = (bits >> 63) != 0;
  const auto exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & DOUBLE_FRACTION;
  if (exponent == 0x7FF) {
    if (fraction == 0) return infinity(negative);
    return {INTEGER_BIT | (fraction << 11),
            static_cast<std::uint16_t>(sign_of(negative) | SPECIAL_EXPONENT)};
  }
  if (exponent == 0) {
    if (fraction == 0) return zero(negative);
    const int shift = std::countl_zero(fraction);
    return {fraction << shift,
            static_cast<std::uint16_t>(sign_of(negative) | (BIAS - 1022 - (shift - 11)))};
  }
  return {INTEGER_BIT | (fraction << 11),
          static_cast<std::uint16_t>(sign_of(negative) | (exponent - 1023 + BIAS))};
}

SoftExtended::Value packed(ExtendedBits x) {
  return {double_from(DOUBLE_QUIET_NAN | (std::uint64_t{x.sign_exponent} << 32) |
                      (x.significand >> 32)),
          double_from(DOUBLE_QUIET_NAN | (x.significand & LOW_HALF))};
}

ExtendedBits unpacked(SoftExtended::Value v) {
  const std::uint64_t hi = bits_of(v.hi);
  return {((hi & LOW_HALF) << 32) | (bits_of(v.lo) & LOW_HALF),
          static_cast<std::uint16_t>((hi >> 32) & 0xFFFF)};
}

}  // namespace

ExtendedBits SoftExtended::to_bits(Value v) noexcept {
  if (std::isnan(v.lo)) return unpacked(v);
  const ExtendedBits hi = bits_of_double(v.hi);
  if (v.lo == 0.0) return hi;
  return add_bits(hi, bits_of_double(v.lo), false);  // exact: the sum has 64 bits at most
}

SoftExtended::Value SoftExtended::from_bits(ExtendedBits bits) noexcept {
  const Kind kind = kind_of(bits);
  const bool negative = is_negative(bits);
  if (kind == Kind::Zero) return {negative ? -0.0 : 0.0, 0.0};
  if (kind == Kind::Infinite) {
    const double inf = std::numeric_limits<double>::infinity();
    return {negative ? -inf : inf, 0.0};
  }
  if (kind != Kind::Finite) return packed(bits);
  const Parts p = parts_of(bits);
  const int shift = std::countl_zero(p.significand);
  const std::uint64_t significand = p.significand << shift;
  const int exponent = p.exponent - shift - BIAS;  // of the leading bit
  // A pair holds it when the top 53 bits make a normal double and the last 11 bits, scaled, too.
  if (exponent < -1022 + 63 || exponent > 1023) return packed(bits);
  const std::uint64_t sign = negative ? std::uint64_t{1} << 63 : 0;
  const double hi = double_from(sign | (static_cast<std::uint64_t>(exponent + 1023) << 52) |
                                ((significand >> 11) & DOUBLE_FRACTION));
  const std::uint64_t tail = significand & 0x7FF;
  if (tail == 0) return {hi, 0.0};
  const double scale = double_from(static_cast<std::uint64_t>(exponent - 63 + 1023) << 52);
  const double lo = static_cast<double>(tail) * scale;
  return {hi, negative ? -lo : lo};
}

SoftExtended::Value SoftExtended::slow_add(Value a, Value b) noexcept {
  if (a.lo == 0.0 && b.lo == 0.0) {
    const double sum = a.hi + b.hi;
    const double error = two_sum_error(a.hi, b.hi, sum);
    if (fits_below(sum, error)) return {sum, error};
  }
  return full_add(a, b);
}

SoftExtended::Value SoftExtended::slow_subtract(Value a, Value b) noexcept {
  if (a.lo == 0.0 && b.lo == 0.0) {
    const double difference = a.hi - b.hi;
    const double error = two_sum_error(a.hi, -b.hi, difference);
    if (fits_below(difference, error)) return {difference, error};
  }
  return full_subtract(a, b);  // b's sign as it is, should b be a NaN
}

SoftExtended::Value SoftExtended::slow_multiply(Value a, Value b) noexcept {
  if (a.lo == 0.0 && b.lo == 0.0) {
    const double product = a.hi * b.hi;
    const double magnitude = std::fabs(product);
    // Within these bounds no partial product of the error overflows or underflows.
    if (magnitude >= 0x1p-968 && magnitude <= 0x1p1000) {
      const double error = two_product_error(a.hi, b.hi, product);
      if (error == 0.0 || fits_below(product, error)) return {product, error};
    } else if (product == 0.0 && (a.hi == 0.0 || b.hi == 0.0)) {
      return {product, 0.0};
    }
  }
  return full_multiply(a, b);
}

double SoftExtended::slow_add_hi(double a_hi, double a_lo, double b_hi, double b_lo) noexcept {
  return slow_add({a_hi, a_lo}, {b_hi, b_lo}).hi;
}

double SoftExtended::slow_add_lo(double a_hi, double a_lo, double b_hi, double b_lo) noexcept {
  return slow_add({a_hi, a_lo}, {b_hi, b_lo}).lo;
}

double SoftExtended::slow_subtract_hi(double a_hi, double a_lo, double b_hi, double b_lo) noexcept {
  return slow_subtract({a_hi, a_lo}, {b_hi, b_lo}).hi;
}

double SoftExtended::slow_subtract_lo(double a_hi, double a_lo, double b_hi, double b_lo) noexcept {
  return slow_subtract({a_hi, a_lo}, {b_hi, b_lo}).lo;
}

double SoftExtended::slow_multiply_hi(double a_hi, double a_lo, double b_hi, double b_lo) noexcept {
  return slow_multiply({a_hi, a_lo}, {b_hi, b_lo}).hi;
}

double SoftExtended::slow_multiply_lo(double a_hi, double a_lo, double b_hi, double b_lo) noexcept {
  return slow_multiply({a_hi, a_lo}, {b_hi, b_lo}).lo;
}

double SoftExtended::slow_twice_hi(double hi, double lo) noexcept {
  return full_twice({hi, lo}).hi;
}

double SoftExtended::slow_twice_lo(double hi, double lo) noexcept {
  return full_twice({hi, lo}).lo;
}

SoftExtended::Value SoftExtended::full_add(Value a, Value b) noexcept {
  return from_bits(add_bits(to_bits(a), to_bits(b), false));
}

SoftExtended::Value SoftExtended::full_subtract(Value a, Value b) noexcept {
  return from_bits(add_bits(to_bits(a), to_bits(b), true));
}

SoftExtended::Value SoftExtended::full_multiply(Value a, Value b) noexcept {
  return from_bits(multiply_bits(to_bits(a), to_bits(b)));
}

SoftExtended::Value SoftExtended::full_twice(Value v) noexcept {
  return from_bits(multiply_bits(to_bits(v), TWO));
}

float SoftExtended::slow_to_single(double hi, double lo) noexcept {
  const std::uint64_t hi_bits = bits_of(hi);
  const auto biased = static_cast<int>((hi_bits >> 52) & 0x7FF);
  // Only where singles are normal; a NaN holding ExtendedBits is outside too.
  if (biased >= 1023 - 126 && biased < 1023 + 128) {
    // hi rounds to the same single as hi + lo unless hi lies halfway between two singles.
    constexpr std::uint64_t BELOW_SINGLE = (std::uint64_t{1} << 29) - 1;
    if ((hi_bits & BELOW_SINGLE) != (std::uint64_t{1} << 28)) return static_cast<float>(hi);
    const auto toward_zero = static_cast<float>(double_from(hi_bits & ~BELOW_SINGLE));
    if ((lo > 0.0) != (hi > 0.0)) return toward_zero;
    std::uint32_t single_bits = 0;
    std::memcpy(&single_bits, &toward_zero, sizeof single_bits);
    return single_from(single_bits + 1);  // the next single away from zero, or infinity
  }
  return full_to_single({hi, lo});
}

float SoftExtended::full_to_single(Value v) noexcept { return single_of(to_bits(v)); }

}  // namespace tervanok
