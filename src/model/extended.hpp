// The arithmetic of the conduction step: binary floating point with a 64-bit significand and a
// 15-bit exponent, every operation rounded to nearest with ties to even.
#pragma once

#include <cfloat>
#include <limits>

#include "model/soft_extended.hpp"

namespace tervanok {

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define TERVANOK_HARDWARE_EXTENDED 1

// The double-extended format as the x86 hardware does it, through long double. It exists only
// where long double is that format.
struct HardwareExtended {
  using Value = long double;
  static_assert(std::numeric_limits<long double>::digits == 64 &&
                std::numeric_limits<long double>::max_exponent == 16384);

  static Value widen(float single) { return single; }
  static Value add(Value a, Value b) { return a + b; }
  static Value subtract(Value a, Value b) { return a - b; }
  static Value multiply(Value a, Value b) { return a * b; }
  static Value twice(Value a) { return a * 2.0L; }
  static float to_single(Value v) { return static_cast<float>(v); }
};
#endif

// Software wherever long double is another format (113 bits on 64-bit ARM, plain double on
// Apple's ARM and with MSVC), and wherever it is asked for.
#if defined(TERVANOK_SOFT_EXTENDED) || !defined(TERVANOK_HARDWARE_EXTENDED)
using Extended = SoftExtended;
#else
using Extended = HardwareExtended;
#endif

}  // namespace tervanok
