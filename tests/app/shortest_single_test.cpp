// The shortest decimal of a single: the profile log's text, the same with to_chars and without.
#include "app/shortest_single.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>

#include "support/float_bits.hpp"

namespace tervanok {
namespace {

using testing::float_from_bits;

TEST(ShortestSingle, WritesTheFewestDigitsThatReadBack) {
  const struct {
    std::uint32_t bits;
    const char* text;
  } cases[] = {
      {0x00000000, "0"},
      {0x80000000, "-0"},
      {0x44610000, "900"},
      {0x4460ffff, "899.99994"},
      {0x3ecccccd, "0.4"},
      {0x3fa66666, "1.3"},
      {0x3a83126f, "0.001"},          // fixed and scientific as long: fixed
      {0x38d1b717, "1e-04"},          // scientific is shorter
      {0x00000001, "1e-45"},          // the smallest subnormal
      {0x00800000, "1.1754944e-38"},  // the smallest normal
      {0x7f7fffff, "3.4028235e+38"},
      {0x501502f9, "1e+10"},
      {0x538fb8fd, "1234567823360"},  // a whole number in fixed notation is written exactly
      {0x0f800000, "1.2621775e-29"},  // a power of two: the nearest 8 digits miss below
      {0xc4610000, "-900"},
      {0x7f800000, "inf"},
      {0xff800000, "-inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shortest_single(float_from_bits(c.bits)), c.text);
    EXPECT_EQ(shortest_single_by_search(float_from_bits(c.bits)), c.text);
  }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The search stands in for to_chars in the browser build, so it must agree everywhere, not only
// on the cases above: every sign, exponent and many significands.
TEST(ShortestSingle, TheSearchAgreesWithToChars) {
  for (std::uint64_t bits = 0; bits < 0x100000000ULL; bits += 32749) {
    const float value = float_from_bits(static_cast<std::uint32_t>(bits));
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    ASSERT_EQ(shortest_single_by_search(value), std::string(text, result.ptr)) << bits;
  }
}
#endif

}  // namespace
}  // namespace tervanok
