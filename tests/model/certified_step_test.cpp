// The certified double step against the step in the exact arithmetic: the same state, bit for
// bit, on families of profiles that the certificate proves and ones it must hand back.
#include "model/certified_step.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/conduction.hpp"
#include "model/extended.hpp"
#include "support/float_bits.hpp"

namespace tervanok {
namespace {

using testing::float_bits;
using testing::float_from_bits;

constexpr SideMode I = SideMode::Insulated;
constexpr SideMode F = SideMode::Fixed;

// Random draws, the same on every platform.
class Draw {
 public:
  explicit Draw(std::uint64_t seed) : random_(seed) {}
  std::uint32_t bits() { return static_cast<std::uint32_t>(random_()); }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool coin() { return (random_() & 1) != 0; }
  // A single of a random significand at 2^exponent, of either sign.
  float near(int exponent) {
    const float significand = 1.0f + static_cast<float>(bits() >> 9) * 0x1p-23f;
    return std::ldexp(coin() ? -significand : significand, exponent);
  }
  // A diffusion number anywhere in (0, 1], its edges included now and then.
  float diffusion_number() {
    switch (between(0, 5)) {
      case 0:
        return 0.4f;
      case 1:
        return 1.0f;
      case 2:
        return float_from_bits(static_cast<std::uint32_t>(between(1, 0x007FFFFF)));  // subnormal
      default:
        return float_from_bits(static_cast<std::uint32_t>(between(1, 0x3F800000)));
    }
  }

 private:
  std::mt19937_64 random_;
};

RunState with_modes(float k, SideMode left, SideMode right) {
  RunState state;
  state.diffusion_number = k;
  state.left_mode = left;
  state.right_mode = right;
  return state;
}

void fill(RunState& state, const std::function<float(std::size_t)>& at) {
  for (std::size_t i = 0; i < NODE_COUNT; ++i) state.temp[i] = state.next_temp[i] = at(i);
}

// A family of starting profiles, each run for a number of steps.
struct Family {
  const char* name;
  int starts;
  int steps;
  bool must_redo;  // holds nodes that no certificate proves, so the redo has to fire
  std::function<RunState(Draw&)> start;
};

std::vector<Family> families() {
  const auto digits = [](Draw& d) {
    const SideMode modes[] = {I, F};
    RunState state = with_modes(0.4f, modes[d.between(0, 1)], modes[d.between(0, 1)]);
    fill(state, [&d](std::size_t) { return 100.0f * static_cast<float>(d.between(0, 9)); });
    return state;
  };
  const auto midpoint_beside_tiny = [](bool non_negative) {
    return [non_negative](Draw& d) {
      RunState state = with_modes(0.125f, F, F);
      const int exponent = d.between(-100, 100);
      fill(state, [&d, exponent, non_negative](std::size_t i) {
        if (i % 2 == 0) {
          const float tiny = d.near(exponent - d.between(25, 70));
          return non_negative ? std::fabs(tiny) : tiny;
        }
        // An odd significand m with 3m of 25 bits: 3m / 4 needs one bit more than a single.
        const int m = 2 * d.between(0x400000, 0x555554) + 1;
        return std::ldexp(static_cast<float>(m), exponent - 23);
      });
      return state;
    };
  };
  return {
      // The keyed schedules of the program: faces at 900 and 0, a cold wall, keyed digits.
      {"KeyedSchedules", 8, 12000, false,
       [digits](Draw& d) {
         const int kind = d.between(0, 3);
         if (kind == 0) return digits(d);
         RunState state = with_modes(0.4f, kind == 1 ? F : I, kind == 3 ? F : I);
         fill(state, [kind](std::size_t i) {
           return (kind == 3 ? i == NODE_COUNT - 1 : i == 0) ? (kind == 3 ? 100.0f : 900.0f) : 0.0f;
         });
         return state;
       }},
      // Any K the program could be given, on keyed profiles.
      {"AnyDiffusionNumber", 400, 50, false,
       [digits](Draw& d) {
         RunState state = digits(d);
         state.diffusion_number = d.diffusion_number();
         return state;
       }},
      // With K = 1/8 a node t of 25 significant bits times 3/4 lies on a midpoint of singles;
      // neighbours 2^-25 to 2^-70 of it move the exact result off it by less than a double
      // resolves.
      {"MidpointBesideTinyNeighbours", 20000, 1, true, midpoint_beside_tiny(false)},
      // The same with no node below zero, where the bound takes y in place of the neighbours.
      {"MidpointBesideTinyNonNegativeNeighbours", 20000, 1, true, midpoint_beside_tiny(true)},
      // With K = 1/4 and a cold node between two of one exponent, the result is (l + r) / 4,
      // a tie at the store whenever l + r is odd.
      {"TiesAtTheStore", 20000, 1, true,
       [](Draw& d) {
         RunState state = with_modes(0.25f, I, I);
         const int exponent = d.between(-120, 120);
         fill(state, [&d, exponent](std::size_t i) {
           if (i % 2 == 0) return 0.0f;
           return std::ldexp(static_cast<float>(d.between(0x800000, 0xFFFFFF)), exponent - 23);
         });
         return state;
       }},
      // Any 32 bits at every node: every exponent, infinities and NaNs, and any K. The NaNs are
      // quiet ones, the only kind a run can hold (the step's arithmetic makes no other); what the
      // x87 makes of a signalling one depends on whether the compiler loads it before the
      // operation or takes it from memory in it.
      {"RandomSingles", 20000, 1, true,
       [](Draw& d) {
         RunState state =
             with_modes(d.coin() ? 0.4f : d.diffusion_number(), d.coin() ? I : F, d.coin() ? I : F);
         fill(state, [&d](std::size_t) {
           const std::uint32_t bits = d.bits();
           const bool nan = (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
           return float_from_bits(nan ? bits | 0x00400000u : bits);
         });
         return state;
       }},
      // Quiet NaNs of either sign and any payload beside ordinary values, as an unstable K makes
      // them: the double path would carry another NaN than the x87's.
      {"NaNs", 4000, 1, true,
       [](Draw& d) {
         RunState state = with_modes(d.diffusion_number(), d.coin() ? I : F, d.coin() ? I : F);
         fill(state, [&d](std::size_t) {
           if (d.coin()) return d.near(d.between(-20, 20));
           return float_from_bits((d.bits() & 0x803FFFFFu) | 0x7FC00000u);
         });
         return state;
       }},
      // Subnormal singles and zeros of either sign, stepped on down to their last bits.
      {"Subnormals", 2000, 20, true,
       [](Draw& d) {
         RunState state = with_modes(d.diffusion_number(), d.coin() ? I : F, d.coin() ? I : F);
         fill(state, [&d](std::size_t) {
           const std::uint32_t sign = d.coin() ? 0x80000000u : 0u;
           return float_from_bits(sign | (d.coin() ? 0u : d.bits() >> d.between(9, 31)));
         });
         return state;
       }},
      // Small integers, where most results are exact.
      {"SmallIntegers", 2000, 20, false,
       [](Draw& d) {
         RunState state = with_modes(d.coin() ? 0.4f : 0.5f, d.coin() ? I : F, d.coin() ? I : F);
         fill(state, [&d](std::size_t) { return static_cast<float>(d.between(-16, 16)); });
         return state;
       }},
      // Nodes a few ulps from one power of two, of one sign, so that with K = 1/4 the results
      // fall on both sides of it, where the gaps of singles differ, ties and midpoints included;
      // from 2^-130 (subnormal) to 2^127.
      {"BesideAPowerOfTwo", 20000, 1, true,
       [](Draw& d) {
         RunState state = with_modes(0.25f, d.coin() ? I : F, d.coin() ? I : F);
         const float power = std::ldexp(d.coin() ? -1.0f : 1.0f, d.between(-130, 127));
         fill(state, [&d, power](std::size_t) {
           const int ulps = d.between(-4, 4);
           return std::ldexp(power, ulps < 0 ? -24 : -23) * static_cast<float>(ulps) + power;
         });
         return state;
       }},
      // An Insulated face far below its inner neighbour, with K = 3/8: 3/4 of the inner one is a
      // midpoint between singles (whose tie goes down for some of them), and the face's own
      // quarter, too small for a double to keep, takes the exact result above it. One face at a
      // time, so that a run of steps meets it alone; scaled from 2^-60 to 2^100.
      {"InsulatedFaceBelowAMidpoint", 200, 1, false,
       [](Draw& d) {
         const bool left = d.coin();
         RunState state = with_modes(0.375f, left ? I : F, left ? F : I);
         const int scale = d.between(-60, 100);
         const float inner =
             std::ldexp(1.0f + 0x1p-23f * static_cast<float>(2 * d.between(0, 3) + 3), scale);
         const float face = std::ldexp(static_cast<float>(d.between(1, 7)), scale - 58);
         // The rest of the wall at the inner node's value keeps every interior node off a
         // midpoint, so that only the face needs the exact arithmetic.
         fill(state, [inner](std::size_t) { return inner; });
         state.temp[left ? 0 : NODE_COUNT - 1] = face;
         state.temp[left ? NODE_COUNT - 1 : 0] = state.next_temp[left ? NODE_COUNT - 1 : 0] = 0.0f;
         return state;
       }},
      // With K = 1/4, t just below 2^(E+1) and l = 2^(E-23), the result t/2 + l/4 is the midpoint
      // below 2^E, where the gap of singles halves; a tiny r moves the exact result off it to
      // either side by less than a double resolves.
      {"MidpointBelowAPowerOfTwo", 20000, 1, true,
       [](Draw& d) {
         RunState state = with_modes(0.25f, F, F);
         const int exponent = d.between(-50, 120);
         fill(state, [&d, exponent](std::size_t i) {
           switch (i % 3) {
             case 0:
               return std::ldexp(1.0f, exponent - 23);
             case 1:
               return std::ldexp(1.0f - 0x1p-24f, exponent + 1);
             default:
               return std::ldexp(d.coin() ? -1.0f : 1.0f, exponent - d.between(52, 90));
           }
         });
         return state;
       }},
      // With K = 1 the result l + r - t of nodes near the largest single reaches past it, up to
      // and beyond the threshold where singles overflow.
      {"BesideTheLargest", 20000, 1, false,
       [](Draw& d) {
         RunState state = with_modes(1.0f, F, F);
         fill(state, [&d](std::size_t) {
           return float_from_bits(0x7F7FFFFFu - static_cast<std::uint32_t>(d.between(0, 1 << 12)));
         });
         return state;
       }},
      // Zeros of both signs beside zeros and beside anything, with K = 0 too: results that are
      // exactly zero, of either sign, and results that only round to zero.
      {"Zeros", 4000, 4, true,
       [](Draw& d) {
         const float ks[] = {0.0f, -0.0f, 0.4f, 0.5f, d.diffusion_number()};
         RunState state = with_modes(ks[d.between(0, 4)], d.coin() ? I : F, d.coin() ? I : F);
         const bool signs = d.coin();
         fill(state, [&d, signs](std::size_t) {
           const float zero = signs && d.coin() ? -0.0f : 0.0f;
           return d.between(0, 3) != 0
                      ? zero
                      : std::fabs(d.near(d.between(-149, 0))) * (signs && d.coin() ? -1.0f : 1.0f);
         });
         return state;
       }},
      // Any bits with the sign bit clear (infinity and NaNs too) and 0 <= K <= 1/2, where the
      // cheaper bound of profiles with no node below zero holds.
      {"NonNegativeSingles", 20000, 1, true,
       [](Draw& d) {
         RunState state = with_modes(d.coin() ? 0.4f : std::fmin(d.diffusion_number(), 0.5f),
                                     d.coin() ? I : F, d.coin() ? I : F);
         fill(state, [&d](std::size_t) {
           const std::uint32_t bits = d.bits() & 0x7FFFFFFFu;
           const bool nan = (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
           return float_from_bits(nan ? bits | 0x00400000u : bits);
         });
         return state;
       }},
      // No node below zero, K = 0.4 or any K up to 0.42, and every third node t beside an l and
      // an r chosen so that the exact result lies within about 2^-48 of it from a midpoint of
      // singles: near enough that the double's own error can carry it across.
      {"AHairFromAMidpoint", 20000, 1, true,
       [](Draw& d) {
         const float k = d.coin() ? 0.4f : std::fmin(d.diffusion_number(), 0.42f);
         RunState state = with_modes(k, F, F);
         for (std::size_t i = 1; i + 1 < NODE_COUNT; i += 3) {
           const int exponent = d.between(-100, 100);
           const float single = std::fabs(d.near(exponent));
           const long double midpoint =
               0.5L * (single + static_cast<long double>(std::nextafter(single, INFINITY)));
           const float t = std::fmin(std::fabs(d.near(exponent)), single);
           const long double wanted = (midpoint - (1.0L - 2.0L * k) * t) / k;
           float l = static_cast<float>(wanted);
           if (l > wanted) l = std::nextafter(l, 0.0f);
           const float r = static_cast<float>(wanted - l);
           state.temp[i - 1] = state.next_temp[i - 1] = l;
           state.temp[i] = state.next_temp[i] = t;
           state.temp[i + 1] = state.next_temp[i + 1] = r;
         }
         return state;
       }},
      // Subnormals and zeros with no node below zero, stepped down to their last bits.
      {"NonNegativeSubnormals", 2000, 20, true,
       [](Draw& d) {
         RunState state =
             with_modes(std::fmin(d.diffusion_number(), 0.5f), d.coin() ? I : F, d.coin() ? I : F);
         fill(state, [&d](std::size_t) {
           return float_from_bits(d.coin() ? 0u : d.bits() >> d.between(9, 31));
         });
         return state;
       }},
  };
}

bool same_state(const RunState& a, const RunState& b) {
  return std::memcmp(a.temp.data(), b.temp.data(), sizeof a.temp) == 0 &&
         std::memcmp(a.next_temp.data(), b.next_temp.data(), sizeof a.next_temp) == 0 &&
         a.node == b.node;
}

std::string differences(const RunState& certified, const RunState& exact) {
  std::string out;
  for (std::size_t i = 0; i < NODE_COUNT && out.size() < 200; ++i) {
    if (float_bits(certified.temp[i]) != float_bits(exact.temp[i])) {
      out += " node " + std::to_string(i) + ": " + std::to_string(float_bits(certified.temp[i])) +
             " for " + std::to_string(float_bits(exact.temp[i]));
    }
  }
  return out + " node counter " + std::to_string(certified.node) + " for " +
         std::to_string(exact.node);
}

// A way of certifying, as the steps of one run: given the starting state, a function that steps a
// state on by as many steps as it is told and returns how many nodes it redid.
using Steps = std::function<int(RunState&, int)>;
struct Way {
  std::string name;
  std::function<Steps(const RunState&)> start;
  int steps_a_call = 1;
};

std::vector<Way> ways_here() {
  std::vector<Way> ways;
  std::vector<std::pair<std::string, WideKernels>> sets = {{"Pairs", wide_kernels_pairs()}};
#if defined(__x86_64__) || defined(__i386__)
  if (has_avx2_and_fma()) sets.emplace_back("Avx2Fma", wide_kernels_avx2_fma());
#endif
  // Several steps a call through the run kernels, as the batches take their quiet polls: a call
  // whose steps meet a node or a face that only the exact arithmetic gives goes on after it.
  const WideRunKernels runs = wide_run_kernels_pairs();
  const std::pair<std::string, WideRunKernels> run_sets[] = {
      {"PairsRuns", runs},
      {"PairsRunsAny", {runs.any, runs.any, runs.any}},
      {"PairsRunsNonNegative", {runs.any, runs.non_negative, runs.non_negative}},
  };
  for (const auto& [name, run_kernels] : run_sets) {
    ways.push_back(
        {name,
         [run_kernels = run_kernels](const RunState& start) {
           return Steps(
               [stepper = WideStepper<Extended>(start, wide_kernels_pairs(), run_kernels)](
                   RunState& state, int steps) mutable { return stepper.advance(state, steps); });
         },
         7});
  }
  for (const auto& [set, wide] : sets) {
    // As the program takes them, with the kernel for any profile alone, and without the one
    // for a small K.
    const std::pair<std::string, WideKernels> wides[] = {
        {set + "Wide", wide},
        {set + "WideAny", {wide.any, wide.any, wide.any}},
        {set + "WideNonNegative", {wide.any, wide.non_negative, wide.non_negative}},
    };
    for (const auto& [name, kernels] : wides) {
      ways.push_back({name, [kernels = kernels](const RunState& start) {
                        return Steps(
                            [stepper = WideStepper<Extended>(start, kernels)](
                                RunState& state, int) mutable { return stepper.advance(state); });
                      }});
    }
  }
  return ways;
}

TEST(CertifiedStep, RunsInAPlainFloatingPointEnvironment) {
  // The tests run as the program does; were this false, the program would never certify.
  EXPECT_TRUE(plain_double_arithmetic());
}

#if defined(__x86_64__) || defined(__i386__)
TEST(CertifiedStep, TakesTheWideKernelWhereTheCompilersOwnCheckFindsIt) {
  // The program asks the processor itself; the compiler's check is the second opinion.
  EXPECT_EQ(has_avx2_and_fma(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));
}
#endif

TEST(CertifiedStep, GivesTheExactStateOnEveryFamily) {
  ASSERT_TRUE(plain_double_arithmetic());
  for (const Way& way : ways_here()) {
    for (const Family& family : families()) {
      Draw draw(std::hash<std::string>{}(std::string(family.name)) & 0xFFFFFFFF);
      long nodes = 0;
      long redone = 0;
      int failures = 0;
      for (int s = 0; s < family.starts && failures < 3; ++s) {
        RunState certified = family.start(draw);
        RunState exact = certified;
        Steps step = way.start(certified);
        for (int n = 0; n < family.steps; n += way.steps_a_call) {
          redone += step(certified, way.steps_a_call);
          for (int m = 0; m < way.steps_a_call; ++m) advance_one_step_in<Extended>(exact);
          nodes += 100L * way.steps_a_call;
          if (!same_state(certified, exact)) {
            ADD_FAILURE() << way.name << ", " << family.name << ", start " << s << ", step "
                          << n + way.steps_a_call << ":" << differences(certified, exact);
            ++failures;
            break;
          }
        }
      }
      if (family.must_redo) {
        EXPECT_GT(redone, 0) << way.name << ", " << family.name;
      }
      // The certificate proves nearly every node it meets in a run of the program.
      if (std::string(family.name) == "KeyedSchedules") {
        EXPECT_LT(redone, nodes / 10000) << way.name;
      }
      RecordProperty(way.name + "_" + family.name,
                     std::to_string(redone) + " of " + std::to_string(nodes) + " redone");
    }
  }
}

#if defined(TERVANOK_HARDWARE_EXTENDED)
// A node's value in the x87 before the store, X of the argument: every operation rounded to a
// 64-bit significand.
long double x87_value(float l, float t, float r, float k) {
  using Hard = HardwareExtended;
  return Hard::add(t, Hard::multiply(Hard::add(l, Hard::subtract(r, Hard::twice(t))),
                                     static_cast<long double>(k)));
}

// l + (r - 2t) in doubles, as every kernel computes it.
double double_curvature(float l, float t, float r) {
  return static_cast<double>(l) + (static_cast<double>(r) - 2.0 * t);
}

// The bound of the argument, |X - y| <= 2^-52 (|t| + 4 |K| (|l| + |r| + 2 |t|)), measured on
// triples made to make the double's errors large: neighbours that cancel, exponents far apart,
// results near zero. X is the x87's value before the store, y the double one both ways the
// kernels compute it.
TEST(CertifiedStep, DoubleResultStaysWithinTheBound) {
  using Hard = HardwareExtended;
  Draw draw(20261222);
  double worst = 0.0;
  for (int n = 0; n < 1000000; ++n) {
    const float k = draw.diffusion_number();
    const int exponent = draw.between(-140, 120);
    const float t = draw.near(exponent);
    float l = draw.near(exponent - draw.between(-30, 60));
    float r = 0.0f;
    switch (draw.between(0, 2)) {
      case 0:  // l + r cancels 2t, to a few bits
        r = static_cast<float>(2.0L * t - l + draw.near(exponent - draw.between(0, 40)));
        break;
      case 1:  // far apart
        r = draw.near(exponent + draw.between(-60, 60));
        break;
      default:  // the result near zero
        l = -l;
        r = static_cast<float>((-t + l * k) / k - 2.0L * l);
        break;
    }
    if (!std::isfinite(r) || !std::isfinite(l)) continue;
    const long double x = x87_value(l, t, r, k);
    const double curvature = double_curvature(l, t, r);
    const double separate = t + curvature * k;
    const double fused = std::fma(curvature, static_cast<double>(k), static_cast<double>(t));
    const long double a = std::fabs(l) + std::fabs(r) + 2.0L * std::fabs(t);
    const long double bound = 0x1p-52L * (std::fabs(t) + 4.0L * k * a);
    for (const double y : {separate, fused}) {
      const long double error = std::fabs(x - static_cast<long double>(y));
      ASSERT_LE(error, bound) << "l " << l << " t " << t << " r " << r << " K " << k;
      if (bound > 0) worst = std::max(worst, static_cast<double>(error / bound));
    }
    // An Insulated face with l as its inner neighbour, in its own order, within the bound of a
    // node whose neighbours are both l.
    const long double face_x = Hard::add(
        Hard::multiply(Hard::twice(Hard::subtract(l, t)), static_cast<long double>(k)), t);
    const double face_y = (static_cast<double>(l) - t) * 2.0 * static_cast<double>(k) + t;
    const long double face_bound =
        0x1p-52L * (std::fabs(t) + 4.0L * k * (2.0L * std::fabs(l) + 2.0L * std::fabs(t)));
    ASSERT_LE(std::fabs(face_x - static_cast<long double>(face_y)), face_bound)
        << "face: inner " << l << " t " << t << " K " << k;
  }
  RecordProperty("worst_error_over_bound", std::to_string(worst));
}

// The same for triples with no value below zero and 0 <= K <= 1/2, against the bound that the
// kernels take for them: |X - y| <= 2^-52 (1 + 2^-49) (4y + |16K - 3| t). Its hardest triples have
// a large t beside small neighbours with K near 1/2, where y is small and t counts alone.
TEST(CertifiedStep, DoubleResultOfANonNegativeProfileStaysWithinItsBound) {
  Draw draw(20261223);
  double worst = 0.0;
  double worst_small_k = 0.0;
  for (int n = 0; n < 1000000; ++n) {
    const int exponent = draw.between(-140, 120);
    const float t = std::fabs(draw.near(exponent));
    float k = std::fmin(draw.diffusion_number(), 0.5f);
    float l = std::fabs(draw.near(exponent - draw.between(-30, 60)));
    float r = std::fabs(draw.near(exponent + draw.between(-30, 60)));
    switch (draw.between(0, 2)) {
      case 0:  // l + r cancels 2t, to a few bits
        l = std::fmin(l, t);
        r = static_cast<float>(2.0L * t - l + std::fabs(draw.near(exponent - draw.between(0, 40))));
        break;
      case 1:  // small neighbours, K near 1/2 or 0.42: y far below t
        k = (draw.coin() ? 0.5f : 0.42f) - std::ldexp(static_cast<float>(draw.between(0, 64)), -24);
        l = std::ldexp(l, -draw.between(10, 60));
        r = std::ldexp(r, -draw.between(10, 60));
        break;
      default:  // far apart
        break;
    }
    if (!std::isfinite(r) || !std::isfinite(l)) continue;
    const long double x = x87_value(l, t, r, k);
    const double curvature = double_curvature(l, t, r);
    // Fused as the AVX2 kernels compute it, and rounded twice as the pairs do.
    const double fused = std::fma(curvature, static_cast<double>(k), static_cast<double>(t));
    const double separate = t + curvature * k;
    for (const double y : {fused, separate}) {
      ASSERT_GE(y, 0.0);
      const long double bound =
          0x1p-52L * (1.0L + 0x1p-49L) * (4.0L * y + std::fabs(16.0L * k - 3.0L) * t);
      const long double error = std::fabs(x - static_cast<long double>(y));
      ASSERT_LE(error, bound) << "l " << l << " t " << t << " r " << r << " K " << k;
      if (bound > 0) worst = std::max(worst, static_cast<double>(error / bound));
      // With K <= 0.42 the bound in y alone, B < (27.3 / 32) 2^-47 y.
      if (k <= 0.42f && error > 0) {
        ASSERT_LT(error, 27.3L / 32 * 0x1p-47L * y)
            << "l " << l << " t " << t << " r " << r << " K " << k;
        worst_small_k = std::max(worst_small_k, static_cast<double>(error / (0x1p-47L * y)));
      }
    }
  }
  RecordProperty("worst_error_over_bound", std::to_string(worst));
  RecordProperty("worst_error_over_2^-47_y", std::to_string(worst_small_k));
}
#endif

// A kernel that must never be called: it stores nonsense and says that it proved it.
int spoils(const double*, double* to, float* temp, float* next, float, std::uint8_t*) {
  for (std::size_t i = 1; i + 1 < NODE_COUNT; ++i) {
    temp[i] = next[i] = 12345.0f;
    to[i] = 12345.0;
  }
  return 0;
}

// A run kernel that must never be called, likewise.
int spoils_runs(double*, double* to, int steps, float, const WideFaces&) {
  for (std::size_t i = 0; i < NODE_COUNT; ++i) to[i] = 12345.0;
  return steps;
}

// Which of its kernels a stepper uses, seen by spoiling the others: a profile with no node below
// zero and K <= 0.42 (every profile of the program) the one with the cheapest bound, with K <= 1/2
// the one with the cheaper bound, any other profile the one for any. Likewise its run kernels,
// where it has them.
void meets_only_kernels_that_cover_it(const WideKernels& real, const WideRunKernels& real_runs) {
  const auto digits = [](float k, SideMode left, SideMode right) {
    RunState state = with_modes(k, left, right);
    fill(state, [](std::size_t i) { return 100.0f * static_cast<float>((i * 7) % 10); });
    return state;
  };
  struct Kernels {
    WideKernels steps;
    WideRunKernels runs;
  };
  struct Case {
    const char* name;
    Kernels kernels;
    std::function<RunState()> start;
  };
  const Kernels small_k{{spoils, spoils, real.non_negative_small_k},
                        {spoils_runs, spoils_runs, real_runs.non_negative_small_k}};
  const Kernels non_negative{{spoils, real.non_negative, spoils},
                             {spoils_runs, real_runs.non_negative, spoils_runs}};
  const Kernels any{{real.any, spoils, spoils}, {real_runs.any, spoils_runs, spoils_runs}};
  const Case cases[] = {
      {"a cold wall beside a face at 900", small_k,
       [] {
         RunState state = with_modes(0.4f, F, I);
         state.temp[0] = state.next_temp[0] = 900.0f;
         return state;
       }},
      {"digits, K = 0.42", small_k, [digits] { return digits(0.42f, I, F); }},
      // The NaNs that an infinity makes are redone, whatever their sign.
      {"digits beside an infinity and a NaN, K = 1/2", non_negative,
       [digits] {
         RunState state = digits(0.5f, I, I);
         state.temp[30] = INFINITY;
         state.temp[60] = NAN;
         return state;
       }},
      {"digits, K just above 0.42", non_negative, [digits] { return digits(0.4200001f, F, I); }},
      {"a node below zero", any,
       [digits] {
         RunState state = digits(0.4f, I, F);
         state.temp[50] = -1.0f;
         return state;
       }},
      {"K above 1/2", any, [digits] { return digits(0.5000001f, I, I); }},
      // y is then a zero of either sign, which only the exact arithmetic tells apart.
      {"K of -0 beside nodes of -0", any,
       [digits] {
         RunState state = digits(-0.0f, I, F);
         for (std::size_t i = 20; i < 40; ++i) state.temp[i] = state.next_temp[i] = -0.0f;
         return state;
       }},
      {"a Fixed face that takes a value below zero", any,
       [digits] {
         RunState state = digits(0.4f, I, F);
         state.next_temp[NODE_COUNT - 1] = -900.0f;
         return state;
       }},
  };
  for (const Case& c : cases) {
    RunState wide = c.start();
    RunState exact = wide;
    WideStepper<Extended> stepper(wide, c.kernels.steps);
    for (int n = 0; n < 300; ++n) {
      stepper.advance(wide);
      advance_one_step_in<Extended>(exact);
      ASSERT_TRUE(same_state(wide, exact))
          << c.name << ", step " << n + 1 << ":" << differences(wide, exact);
    }
    if (real_runs.any == nullptr) continue;
    RunState runs = c.start();
    exact = runs;
    WideStepper<Extended> run_stepper(runs, c.kernels.steps, c.kernels.runs);
    for (int n = 0; n < 300; n += 5) {
      run_stepper.advance(runs, 5);
      for (int m = 0; m < 5; ++m) advance_one_step_in<Extended>(exact);
      ASSERT_TRUE(same_state(runs, exact))
          << c.name << ", steps to " << n + 5 << " in runs:" << differences(runs, exact);
    }
  }
}

TEST(CertifiedStep, EachProfileMeetsOnlyAKernelThatCoversIt) {
  SCOPED_TRACE("pairs");
  meets_only_kernels_that_cover_it(wide_kernels_pairs(), wide_run_kernels_pairs());
#if defined(__x86_64__) || defined(__i386__)
  if (has_avx2_and_fma()) {
    SCOPED_TRACE("AVX2");
    meets_only_kernels_that_cover_it(wide_kernels_avx2_fma(), {});
  }
#endif
}

}  // namespace
}  // namespace tervanok
