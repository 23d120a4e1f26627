// The arithmetic of the conduction step: binary floating point with a 64-bit significand and a
// 15-bit exponent, every operation rounded to nearest with ties to even.
#pragma once

#include <limits>

namespace tervanok {

// The double-extended format as the x86 hardware does it, through long double.
struct HardwareExtended {
  using Value = long double;
  static_assert(std::numeric_limits<long double>::digits == 64 &&
                    std::numeric_limits<long double>::max_exponent == 16384,
                "long double is not the double-extended format here; build with "
                "TERVANOK_SOFT_EXTENDED");

  static Value widen(float single) { return single; }
  static Value add(Value a, Value b) { return a + b; }
  static Value subtract(Value a, Value b) { return a - b; }
  static Value multiply(Value a, Value b) { return a * b; }
  static Value twice(Value a) { return a * 2.0L; }
  static float to_single(Value v) { return static_cast<float>(v); }
};

using Extended = HardwareExtended;

}  // namespace tervanok
