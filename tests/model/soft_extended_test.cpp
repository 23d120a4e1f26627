// The software double-extended arithmetic against known results and, on x86, against the FPU.
#include "model/soft_extended.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "model/conduction.hpp"
#include "model/extended.hpp"
#include "support/float_bits.hpp"

namespace tervanok {
namespace {

using Soft = SoftExtended;

constexpr std::uint64_t INTEGER_BIT = std::uint64_t{1} << 63;

using testing::float_bits;
using testing::float_from_bits;

std::string hex(ExtendedBits x) {
  std::ostringstream out;
  out << std::hex << x.sign_exponent << ':' << x.significand;
  return out.str();
}

// Results that the x87 FPU gives, so that the software is checked on every platform.
struct KnownCase {
  const char* what;
  char op;  // + - * 2 (twice the first)
  ExtendedBits a;
  ExtendedBits b;
  ExtendedBits result;
};

const ExtendedBits ONE{INTEGER_BIT, 0x3FFF};
const ExtendedBits ALL_ONES{~std::uint64_t{0}, 0x3FFF};  // 2 - 2^-63
const ExtendedBits QUIET{0xC000000000000005, 0x7FFF};
const ExtendedBits SIGNALLING{0x8000000000000009, 0xFFFF};
const ExtendedBits INDEFINITE{0xC000000000000000, 0xFFFF};
const ExtendedBits INFINITE{INTEGER_BIT, 0x7FFF};
const ExtendedBits LARGEST{~std::uint64_t{0}, 0x7FFE};
const ExtendedBits SMALLEST_NORMAL{INTEGER_BIT, 0x0001};

std::vector<KnownCase> known_cases() {
  return {
      {"a tie rounds to even, down", '+', ONE, {INTEGER_BIT, 0x3FFF - 64}, ONE},
      {"a tie rounds to even, up",
       '+',
       {INTEGER_BIT | 1, 0x3FFF},
       {INTEGER_BIT, 0x3FFF - 64},
       {INTEGER_BIT | 2, 0x3FFF}},
      {"just above a tie rounds up",
       '+',
       ONE,
       {INTEGER_BIT | 1, 0x3FFF - 64},
       {INTEGER_BIT | 1, 0x3FFF}},
      {"a carry into the next binade",
       '+',
       ALL_ONES,
       {INTEGER_BIT, 0x3FFF - 64},
       {INTEGER_BIT, 0x4000}},
      {"cancellation is exact and +0 when total", '-', ALL_ONES, ALL_ONES, {0, 0}},
      {"-0 + -0 is -0", '+', {0, 0x8000}, {0, 0x8000}, {0, 0x8000}},
      {"a borrow across the binade",
       '-',
       ONE,
       {INTEGER_BIT | 1, 0x3FFF - 65},
       {~std::uint64_t{0}, 0x3FFE}},
      {"a product that ties",
       '*',
       {0xC000000000000000, 0x3FFF},
       {INTEGER_BIT | 1, 0x3FFF},
       {0xC000000000000002, 0x3FFF}},
      {"a product that underflows to a subnormal",
       '*',
       {INTEGER_BIT, 0x0010},
       {INTEGER_BIT, 0x3FFF - 20},
       {std::uint64_t{1} << 58, 0}},
      {"a subnormal rounds up to the smallest normal",
       '*',
       {~std::uint64_t{0}, 0x3FFE},
       {INTEGER_BIT, 0x0001},
       SMALLEST_NORMAL},
      {"a product of doubles just below the largest double",
       '*',
       {0xE894C17F9BDDE800, 0x4200},
       {0x8CE374E2A5648000, 0x41FD},
       {0xFFFFFFD55D50CA14, 0x43FE}},
      {"the largest product overflows to infinity", '*', LARGEST, {INTEGER_BIT, 0x4000}, INFINITE},
      {"subnormals add exactly", '+', {1, 0}, {3, 0}, {4, 0}},
      {"a tie broken only by bits below a subnormal",
       '*',
       {INTEGER_BIT | 1, 0x0001},
       {INTEGER_BIT | 1, 0x3FFD},
       {0x2000000000000001, 0}},
      {"twice a subnormal becomes normal", '2', {INTEGER_BIT >> 1, 0}, {}, SMALLEST_NORMAL},
      {"infinity minus infinity is invalid", '-', INFINITE, INFINITE, INDEFINITE},
      {"zero times infinity is invalid", '*', {0, 0x8000}, INFINITE, INDEFINITE},
      {"a NaN is quietened", '+', SIGNALLING, ONE, {0xC000000000000009, 0xFFFF}},
      {"a quiet NaN wins over a signalling one", '*', SIGNALLING, QUIET, QUIET},
      {"of two quiet NaNs the larger significand",
       '+',
       QUIET,
       {0xC000000000000006, 0xFFFF},
       {0xC000000000000006, 0xFFFF}},
      {"a NaN keeps its sign in a subtraction",
       '-',
       ONE,
       {0xC000000000000001, 0xFFFF},
       {0xC000000000000001, 0xFFFF}},
      {"an unnormal is invalid", '+', {0x4000000000000000, 0x3FFF}, ONE, INDEFINITE},
  };
}

// A known case's operation, in our arithmetic or the FPU's: '+', '-', '*', or else twice the first.
template <typename Arithmetic, typename Value>
Value known_operation(char op, Value a, Value b) {
  switch (op) {
    case '+':
      return Arithmetic::add(a, b);
    case '-':
      return Arithmetic::subtract(a, b);
    case '*':
      return Arithmetic::multiply(a, b);
    default:
      return Arithmetic::twice(a);
  }
}

TEST(SoftExtended, GivesTheKnownResults) {
  for (const KnownCase& c : known_cases()) {
    const Soft::Value result =
        known_operation<Soft>(c.op, Soft::from_bits(c.a), Soft::from_bits(c.b));
    EXPECT_EQ(hex(Soft::to_bits(result)), hex(c.result)) << c.what;
  }
}

struct SingleCase {
  const char* what;
  ExtendedBits value;
  std::uint32_t single;
};

std::vector<SingleCase> single_cases() {
  return {
      {"a tie goes to even, down", {0x8000008000000000, 0x3FFF}, 0x3F800000},
      {"a tie goes to even, up", {0x8000018000000000, 0x3FFF}, 0x3F800002},
      {"above a tie goes up", {0x8000008000000001, 0x3FFF}, 0x3F800001},
      {"the model's 180 - 2^-16, not 180", {0xB3FFFF4C00000000, 0x4006}, 0x4333FFFF},
      {"past the largest single is infinity", {0xFFFFFF8000000000, 0x407E}, 0x7F800000},
      {"just below that is the largest single", {0xFFFFFF7FFFFFFFFF, 0x407E}, 0x7F7FFFFF},
      {"far past the largest, above a tie", {0x8000008000000001, 0x407F}, 0x7F800000},
      {"a subnormal single", {INTEGER_BIT, 0x3FFF - 140}, 0x00000200},
      {"half the smallest subnormal ties to zero", {INTEGER_BIT, 0x3FFF - 150}, 0x00000000},
      {"a little more rounds up", {INTEGER_BIT | 1, 0x3FFF - 150}, 0x00000001},
      {"a tiny negative is -0", {INTEGER_BIT, 0xBFFF - 200}, 0x80000000},
      {"a signalling NaN is quietened, cut to its top bits",
       {0x8000000000000003, 0x7FFF},
       0x7FC00000},
      {"a quiet NaN keeps its sign and top payload", {0xC0000FFFFFFFFFFF, 0xFFFF}, 0xFFC0000F},
  };
}

TEST(SoftExtended, RoundsToTheKnownSingles) {
  for (const SingleCase& c : single_cases()) {
    EXPECT_EQ(float_bits(Soft::to_single(Soft::from_bits(c.value))), c.single) << c.what;
  }
}

TEST(SoftExtended, WidensEverySingleExactly) {
  struct Widening {
    std::uint32_t single;
    ExtendedBits value;
  };
  const std::vector<Widening> cases = {
      {0x3ECCCCCD, {0xCCCCCD0000000000, 0x3FFD}},  // K
      {0x80000001, {INTEGER_BIT, 0xBFFF - 149}},   // the smallest subnormal, negative
      {0x7F800001, {0xC000010000000000, 0x7FFF}},  // a signalling NaN, quietened
      {0xFF800000, {INTEGER_BIT, 0xFFFF}},         // -infinity
      {0x80000000, {0, 0x8000}},                   // -0
  };
  for (const Widening& c : cases) {
    const Soft::Value wide = Soft::widen(float_from_bits(c.single));
    EXPECT_EQ(hex(Soft::to_bits(wide)), hex(c.value)) << std::hex << c.single;
  }
}

#if defined(TERVANOK_HARDWARE_EXTENDED)

using Hard = HardwareExtended;

ExtendedBits bits_of(long double value) {
  ExtendedBits bits;
  std::memcpy(&bits.significand, &value, sizeof bits.significand);
  std::memcpy(&bits.sign_exponent, reinterpret_cast<const char*>(&value) + 8,
              sizeof bits.sign_exponent);
  return bits;
}

long double long_double_from(ExtendedBits bits) {
  long double value = 0;
  std::memcpy(&value, &bits.significand, sizeof bits.significand);
  std::memcpy(reinterpret_cast<char*>(&value) + 8, &bits.sign_exponent, sizeof bits.sign_exponent);
  return value;
}

// One number in both arithmetics.
struct Operand {
  long double hard;
  Soft::Value soft;
};

Operand operand(ExtendedBits bits) { return {long_double_from(bits), Soft::from_bits(bits)}; }
Operand operand(float single) { return {Hard::widen(single), Soft::widen(single)}; }

// Counts the disagreements of the two arithmetics and keeps the first for the report.
class Comparison {
 public:
  void same(const char* what, const Operand& a, const Operand& b, long double hard,
            Soft::Value soft) {
    if (bits_of(hard) == Soft::to_bits(soft)) return;
    fail(what, a, b, hex(bits_of(hard)), hex(Soft::to_bits(soft)));
  }
  void same(const char* what, const Operand& a, const Operand& b, float hard, float soft) {
    if (float_bits(hard) == float_bits(soft)) return;
    std::ostringstream h, s;
    h << std::hex << float_bits(hard);
    s << std::hex << float_bits(soft);
    fail(what, a, b, h.str(), s.str());
  }
  int failures() const { return failures_; }
  const std::string& first() const { return first_; }

 private:
  void fail(const char* what, const Operand& a, const Operand& b, const std::string& hard,
            const std::string& soft) {
    if (failures_++ == 0) {
      first_ = std::string(what) + " of " + hex(bits_of(a.hard)) + " and " + hex(bits_of(b.hard)) +
               ": hardware " + hard + ", software " + soft;
    }
  }
  int failures_ = 0;
  std::string first_;
};

// Everything the step does to a result: round it to a single, double it.
void compare_result(Comparison& check, const char* what, const Operand& a, const Operand& b,
                    long double hard, Soft::Value soft, Soft::Value full) {
  check.same(what, a, b, hard, soft);
  check.same(what, a, b, hard, full);
  check.same("to_single", a, b, Hard::to_single(hard), Soft::to_single(soft));
  check.same("full_to_single", a, b, Hard::to_single(hard), Soft::full_to_single(soft));
  check.same("twice", a, b, Hard::twice(hard), Soft::twice(soft));
  check.same("full_twice", a, b, Hard::twice(hard), Soft::full_twice(soft));
}

void compare_pair(Comparison& check, const Operand& a, const Operand& b) {
  for (const Operand* x : {&a, &b}) {
    check.same("operand", *x, *x, x->hard, x->soft);
    check.same("to_single", *x, *x, Hard::to_single(x->hard), Soft::to_single(x->soft));
    check.same("full_to_single", *x, *x, Hard::to_single(x->hard), Soft::full_to_single(x->soft));
  }
  compare_result(check, "add", a, b, Hard::add(a.hard, b.hard), Soft::add(a.soft, b.soft),
                 Soft::full_add(a.soft, b.soft));
  compare_result(check, "subtract", a, b, Hard::subtract(a.hard, b.hard),
                 Soft::subtract(a.soft, b.soft), Soft::full_subtract(a.soft, b.soft));
  compare_result(check, "subtract", b, a, Hard::subtract(b.hard, a.hard),
                 Soft::subtract(b.soft, a.soft), Soft::full_subtract(b.soft, a.soft));
  compare_result(check, "multiply", a, b, Hard::multiply(a.hard, b.hard),
                 Soft::multiply(a.soft, b.soft), Soft::full_multiply(a.soft, b.soft));
}

// Seeded operands of every kind.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : random_(seed) {}

  std::uint64_t bits() { return random_(); }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool coin() { return (random_() & 1) != 0; }

  ExtendedBits number(int biased_exponent, std::uint64_t significand) {
    return {significand, static_cast<std::uint16_t>((coin() ? 0x8000 : 0) | biased_exponent)};
  }
  // A normal significand with only its top `width` bits free, so that results tie often.
  std::uint64_t significand(int width) {
    const std::uint64_t top = width >= 64 ? bits() : bits() << (64 - width);
    return INTEGER_BIT | top;
  }
  std::uint64_t any_width_significand() { return significand(between(1, 64)); }
  ExtendedBits normal_near(int biased_exponent) {
    return number(std::clamp(biased_exponent, 1, 0x7FFE), any_width_significand());
  }
  float temperature() {
    switch (between(0, 3)) {
      case 0:
        return 100.0f * static_cast<float>(between(0, 9));
      case 1:
        return std::uniform_real_distribution<float>(0.0f, 900.0f)(random_);
      case 2:
        return 900.0f - static_cast<float>(between(0, 64)) / 16384.0f;
      default:  // the thin tail of a front of heat, down to the smallest normals
        return std::ldexp(std::uniform_real_distribution<float>(0.5f, 1.0f)(random_),
                          -between(0, 125));
    }
  }

 private:
  std::mt19937_64 random_;
};

constexpr int BIAS = 16383;

// The numbers the step meets: temperatures, K, and the intermediate results of both formulas,
// each worked out in both arithmetics as the step does.
std::vector<std::pair<Operand, Operand>> model_pairs(Draw& draw) {
  const Operand left = operand(draw.temperature());
  const Operand middle = operand(draw.temperature());
  const Operand right = operand(draw.temperature());
  const Operand k = operand(0.4f);
  const auto step = [](const Operand& a, const Operand& b, auto hard, auto soft) {
    return Operand{hard(a.hard, b.hard), soft(a.soft, b.soft)};
  };
  const Operand twice_middle{Hard::twice(middle.hard), Soft::twice(middle.soft)};
  const Operand difference = step(right, twice_middle, Hard::subtract, Soft::subtract);
  const Operand curvature = step(left, difference, Hard::add, Soft::add);
  const Operand change = step(curvature, k, Hard::multiply, Soft::multiply);
  const Operand face_difference = step(middle, left, Hard::subtract, Soft::subtract);
  const Operand face_twice{Hard::twice(face_difference.hard), Soft::twice(face_difference.soft)};
  const Operand face_change = step(face_twice, k, Hard::multiply, Soft::multiply);
  return {{right, twice_middle}, {left, difference}, {curvature, k},
          {middle, change},      {face_twice, k},    {face_change, left}};
}

std::vector<std::pair<Operand, Operand>> single_pair(ExtendedBits a, ExtendedBits b) {
  return {{operand(a), operand(b)}};
}

Operand special(Draw& draw) {
  const std::uint64_t payload = draw.bits() >> draw.between(2, 63);
  const auto number = [&draw](int exponent, std::uint64_t significand) {
    return operand(draw.number(exponent, significand));
  };
  switch (draw.between(0, 9)) {
    case 0:
      return number(0, 0);
    case 1:
      return number(0x7FFF, INTEGER_BIT);  // infinity
    case 2:
      return number(0x7FFF, INTEGER_BIT | std::uint64_t{1} << 62 | payload);  // quiet NaN
    case 3:
      return number(0x7FFF, INTEGER_BIT | (payload >> 1 | 1));  // signalling NaN
    case 4:
      return number(0, draw.bits() >> draw.between(1, 63));  // subnormal
    case 5:
      return number(0x7FFE, ~std::uint64_t{0} << draw.between(0, 63));
    case 6:
      return number(1, draw.significand(draw.between(1, 64)));
    case 7:
      return number(0, INTEGER_BIT | payload);  // pseudo-denormal
    case 8:
      return operand(draw.normal_near(BIAS + draw.between(-3, 3)));
    default:  // a single's NaN or infinity, widened
      return operand(
          float_from_bits(0x7F800000u | static_cast<std::uint32_t>(payload & 0x807FFFFF)));
  }
}

// Any double, held as a pair whose second part is zero.
Operand double_number(Draw& draw) {
  // Exponents about the edges of double's range, where the fast paths give way.
  constexpr int EDGES[] = {-1074, -1022, -1011, -968, -959, 0, 1000, 1023};
  const int edge = EDGES[draw.between(0, 7)] + draw.between(-12, 12);
  const double value =
      std::ldexp(static_cast<double>(draw.bits() >> draw.between(11, 63)), edge - 52);
  const double signed_value = draw.coin() ? -value : value;
  return {signed_value, {signed_value, 0.0}};
}

struct PairKind {
  const char* name;
  int draws;
  std::function<std::vector<std::pair<Operand, Operand>>(Draw&)> pairs;
};

std::vector<PairKind> pair_kinds() {
  return {
      {"Model", 100000, model_pairs},
      {"AnyMagnitude", 350000,
       [](Draw& d) {
         const auto any = [&d] {
           const int exponent = d.between(0, 0x7FFE);
           return d.number(exponent, exponent == 0 ? d.bits() >> 1 : d.significand(64));
         };
         return single_pair(any(), any());
       }},
      {"NearExponents", 350000,
       [](Draw& d) {
         const int exponent = d.between(70, 0x7FFE - 70);
         return single_pair(d.normal_near(exponent), d.normal_near(exponent + d.between(-70, 70)));
       }},
      {"NearTies", 350000,
       [](Draw& d) {
         // Widths that sum to about 64 make products of 64 or 65 bits, half of them ties.
         const int width = d.between(1, 64);
         const int exponent = BIAS + d.between(-40, 40);
         return single_pair(
             d.number(exponent, d.significand(width)),
             d.number(exponent + d.between(-3, 3),
                      d.significand(std::clamp(65 - width + d.between(-1, 1), 1, 64))));
       }},
      {"Cancellation", 350000,
       [](Draw& d) {
         const ExtendedBits a = d.normal_near(d.between(70, 0x7FFE - 70));
         ExtendedBits b = a;
         b.significand ^= d.bits() >> d.between(1, 64 - 1);
         b.significand |= INTEGER_BIT;
         b.sign_exponent = static_cast<std::uint16_t>(b.sign_exponent + d.between(-1, 1));
         if (d.coin()) b.sign_exponent ^= 0x8000;
         return single_pair(a, b);
       }},
      {"Doubles", 350000,
       [](Draw& d) {
         const Operand a = double_number(d);
         return std::vector<std::pair<Operand, Operand>>{{a, double_number(d)}};
       }},
      {"Underflow", 350000,
       [](Draw& d) {
         // Products and sums about the smallest normal, and results near the singles' edges.
         const int first = d.between(0, 2 * BIAS);
         int second = 0;
         switch (d.between(0, 3)) {
           case 0:
             second = BIAS + 1 - first + d.between(-70, 3);
             break;  // product underflows
           case 1:
             second = 3 * BIAS - first + d.between(-3, 3);
             break;  // product overflows
           case 2:
             second = first + d.between(-70, 70);
             break;
           default:
             second = BIAS + d.between(-160, 130);
             break;  // about the singles' edges
         }
         const auto at = [&d](int exponent) {
           return exponent <= 0 ? d.number(0, d.bits() >> d.between(1, 63))
                                : d.normal_near(exponent);
         };
         return single_pair(at(first), at(std::clamp(second, 0, 0x7FFE)));
       }},
      {"Specials", 150000,
       [](Draw& d) {
         const Operand a = special(d);
         return std::vector<std::pair<Operand, Operand>>{
             {a, d.coin() ? special(d) : operand(d.normal_near(d.between(1, 0x7FFE)))}};
       }},
  };
}

void PrintTo(const PairKind& kind, std::ostream* out) { *out << kind.name; }

class SoftAgainstHardware : public ::testing::TestWithParam<PairKind> {};

TEST_P(SoftAgainstHardware, AgreesBitForBit) {
  const PairKind& kind = GetParam();
  std::uint64_t seed = 14695981039346656037u;  // from the kind's name, by FNV-1a
  for (const char* c = kind.name; *c != 0; ++c)
    seed = (seed ^ static_cast<unsigned char>(*c)) * 1099511628211u;
  Draw draw(seed);
  Comparison check;
  long pairs = 0;
  for (int i = 0; i < kind.draws; ++i) {
    for (const auto& [a, b] : kind.pairs(draw)) {
      compare_pair(check, a, b);
      ++pairs;
    }
  }
  EXPECT_EQ(check.failures(), 0) << "first: " << check.first();
  RecordProperty("pairs", static_cast<int>(pairs));
}

TEST(SoftExtended, KnownResultsAreTheFpus) {
  for (const KnownCase& c : known_cases()) {
    const long double result =
        known_operation<Hard>(c.op, long_double_from(c.a), long_double_from(c.b));
    EXPECT_EQ(hex(bits_of(result)), hex(c.result)) << c.what;
  }
  for (const SingleCase& c : single_cases()) {
    EXPECT_EQ(float_bits(Hard::to_single(long_double_from(c.value))), c.single) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Pairs, SoftAgainstHardware, ::testing::ValuesIn(pair_kinds()),
                         [](const auto& kind) { return std::string(kind.param.name); });

// The whole schedule of a run, 32 batches, from profiles that reach every kind of number the
// step makes, and the same 102 singles after every step in both arithmetics.
bool same_bits(const std::array<float, NODE_COUNT>& a, const std::array<float, NODE_COUNT>& b) {
  for (std::size_t i = 0; i < NODE_COUNT; ++i) {
    if (float_bits(a[i]) != float_bits(b[i])) return false;
  }
  return true;
}

struct ScheduleCase {
  const char* name;
  SideMode left;
  SideMode right;
  std::function<float(std::size_t, std::mt19937&)> at;
};

TEST(SoftExtendedStep, GivesTheHardwareProfilesForAWholeRun) {
  constexpr int STEPS = 118046;
  constexpr SideMode I = SideMode::Insulated;
  constexpr SideMode F = SideMode::Fixed;
  const auto digits = [](std::size_t, std::mt19937& r) {
    return 100.0f * static_cast<float>(std::uniform_int_distribution<int>(0, 9)(r));
  };
  const std::vector<ScheduleCase> cases = {
      {"HotLeftFace", F, I, [](std::size_t i, auto&) { return i == 0 ? 900.0f : 0.0f; }},
      {"HotAndColdFaces", F, F, [](std::size_t i, auto&) { return i == 0 ? 900.0f : 0.0f; }},
      {"SmallestTemperature", I, F, [](std::size_t i, auto&) { return i == 101 ? 100.0f : 0.0f; }},
      {"Alternating", I, I, [](std::size_t i, auto&) { return i % 2 ? 0.0f : 900.0f; }},
      {"DigitsInsulated", I, I, digits},
      {"DigitsFixed", F, F, digits},
      {"DigitsMixed", I, F, digits},
  };
  std::mt19937 random(118046);
  for (const ScheduleCase& c : cases) {
    RunState hard;
    hard.diffusion_number = 0.4f;
    hard.left_mode = c.left;
    hard.right_mode = c.right;
    for (std::size_t i = 0; i < NODE_COUNT; ++i) hard.temp[i] = hard.next_temp[i] = c.at(i, random);
    RunState soft = hard;
    int step = 0;
    for (; step < STEPS; ++step) {
      advance_one_step_in<Hard>(hard);
      advance_one_step_in<Soft>(soft);
      if (!same_bits(hard.temp, soft.temp)) break;
    }
    EXPECT_EQ(step, STEPS) << c.name << ": the profiles part after " << step + 1 << " steps";
  }
}

#endif

}  // namespace
}  // namespace tervanok
