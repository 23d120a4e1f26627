// A single's bits and back, for tests that compare results bit for bit.
#pragma once

#include <cstdint>
#include <cstring>

namespace tervanok::testing {

inline std::uint32_t float_bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float float_from_bits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace tervanok::testing
