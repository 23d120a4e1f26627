// The shortest decimal of a single: the profile log's text, the same as to_chars and as the slow
// search with printf and strtof.
#include "app/shortest_single.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/float_bits.hpp"
#include "support/shortest_by_search.hpp"

namespace tervanok {
namespace {

using testing::float_from_bits;
using testing::shortest_single_by_search;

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
      {0x3a83126f, "0.001"},  // fixed and scientific as long: fixed
      {0x38d1b717, "1e-04"},  // scientific is shorter
      {0x00000001, "1e-45"},  // the smallest subnormal
      {0x00000002, "3e-45"},
      {0x007fffff, "1.1754942e-38"},  // the largest subnormal
      {0x00800000, "1.1754944e-38"},  // the smallest normal
      {0x7f7fffff, "3.4028235e+38"},  // the largest: the nearest 8 digits above would overflow
      {0x501502f9, "1e+10"},
      {0x538fb8fd, "1234567823360"},  // a whole number in fixed notation is written exactly
      {0x56b5e621, "1e+14"},          // the one digit above reads back: the carry to 10^14
      {0x56b5e620, "9.999999e+13"},
      {0x0f800000, "1.2621775e-29"},  // a power of two: the nearest 8 digits miss below
      {0x4b800000, "16777216"},       // 2^24, the last single with every whole number below it
      {0x4b800001, "16777218"},
      {0x3f7fffff, "0.99999994"},  // just below a power of ten
      {0x3f800000, "1"},
      {0x41200000, "10"},
      {0x3dcccccd, "0.1"},
      {0x40200000, "2.5"},  // a tie between 2 and 3 at one digit reads back as neither
      // 9e+09 lies halfway between this single, of an odd significand, and the one below, so it
      // reads back as that one; taken for this one, its one digit would make "9e+09" the shorter.
      {0x50061c47, "9000000512"},
      {0x3f400000, "0.75"},
      {0xc4610000, "-900"},
      {0x7f800000, "inf"},
      {0xff800000, "-inf"},
      {0x7fc00000, "nan"},
      {0xffc00000, "-nan"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const float value = float_from_bits(c.bits);
    EXPECT_EQ(shortest_single(value), c.text);
    char text[SHORTEST_SINGLE_MAX];
    EXPECT_EQ(std::string(text, write_shortest_single_in_integers(text, value)), c.text);
    EXPECT_EQ(shortest_single_by_search(value), c.text);
  }
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// The page's standard library has no to_chars for floats, so the page works the text out in
// integers: that must agree everywhere, not only on the cases above, with to_chars and with the
// slow search. Every sign, exponent and many significands here; every single of all 2^32 against
// to_chars in the CTest test labelled exhaustive (-DTERVANOK_EXHAUSTIVE_TESTS=ON, then ctest -L
// exhaustive), and against the search by hand when the algorithm changes (it takes hours of
// processor time):
//   app_tests --gtest_also_run_disabled_tests --gtest_filter='*EverySingleAgreesWithTheSearch'
TEST(ShortestSingle, AgreesWithToCharsAndTheSearch) {
  for (std::uint64_t bits = 0; bits < 0x100000000ULL; bits += 32749) {
    const float value = float_from_bits(static_cast<std::uint32_t>(bits));
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    const std::string expected(text, result.ptr);
    char own[SHORTEST_SINGLE_MAX];
    ASSERT_EQ(std::string(own, write_shortest_single_in_integers(own, value)), expected) << bits;
    ASSERT_EQ(shortest_single_by_search(value), expected) << bits;
  }
}

// Each of `threads` takes every threads-th block of patterns; the first disagreement is kept.
template <typename Check>
void check_every_single(const Check& check) {
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::atomic<std::uint64_t> next_block{0};
  std::mutex failure_lock;
  std::string failure;
  constexpr std::uint64_t BLOCK = 1 << 20;
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (std::uint64_t start = next_block++ * BLOCK; start < 0x100000000ULL;
           start = next_block++ * BLOCK) {
        for (std::uint64_t bits = start; bits < start + BLOCK; ++bits) {
          const std::string problem = check(static_cast<std::uint32_t>(bits));
          if (!problem.empty()) {
            const std::lock_guard<std::mutex> hold(failure_lock);
            if (failure.empty()) failure = problem;
            return;
          }
        }
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(failure, "");
}

TEST(ShortestSingle, DISABLED_EverySingleAgreesWithToChars) {
  check_every_single([](std::uint32_t bits) -> std::string {
    const float value = float_from_bits(bits);
    char expected[32];
    const auto result = std::to_chars(expected, expected + sizeof expected, value);
    char text[SHORTEST_SINGLE_MAX];
    char* end = write_shortest_single_in_integers(text, value);
    if (std::string_view(text, static_cast<std::size_t>(end - text)) ==
        std::string_view(expected, static_cast<std::size_t>(result.ptr - expected))) {
      return "";
    }
    return std::to_string(bits) + ": " + std::string(text, end);
  });
}

TEST(ShortestSingle, DISABLED_EverySingleAgreesWithTheSearch) {
  check_every_single([](std::uint32_t bits) -> std::string {
    const float value = float_from_bits(bits);
    const std::string text = shortest_single(value);
    const std::string expected = shortest_single_by_search(value);
    return text == expected ? "" : std::to_string(bits) + ": " + text + " for " + expected;
  });
}
#endif

}  // namespace
}  // namespace tervanok
