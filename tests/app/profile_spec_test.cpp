// The profiles of --profile and the faces of --faces: every form, every preset, every fault.
#include "app/profile_spec.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tervanok {
namespace {

std::string repeat(char digit, std::size_t count) { return std::string(count, digit); }

TEST(ProfileSpec, EveryFormGivesTheHundredDigits) {
  std::string ramp;
  // Integer division gives ten nodes to each digit: nodes 1 to 10 are '0', 11 to 20 are '1', and
  // 91 to 100 are '9'.
  for (int node = 1; node <= 100; ++node) ramp += static_cast<char>('0' + (node - 1) / 10);
  std::string alternate;
  for (int node = 1; node <= 100; ++node) alternate += node % 2 == 1 ? '9' : '0';
  struct Case {
    std::string spec;
    std::string digits;
  };
  // Beyond the plain forms, the table fixes that bare digits may stand as a run among counted ones
  // (49 + 2 + 49 nodes), that X and preset names may be in either case, and that blanks and line
  // ends around runs are dropped, so a spec may come from a text file.
  const Case cases[] = {
      {repeat('7', 100), repeat('7', 100)},
      {"0x33,5x34,0x33", repeat('0', 33) + repeat('5', 34) + repeat('0', 33)},
      {"9X100", repeat('9', 100)},
      {"0x49,99,0x49", repeat('0', 49) + "99" + repeat('0', 49)},
      {" 0x50,\n 1x50\r\n", repeat('0', 50) + repeat('1', 50)},
      {"step", repeat('9', 50) + repeat('0', 50)},
      {"middle", repeat('0', 33) + repeat('9', 34) + repeat('0', 33)},
      {"MIDDLE", repeat('0', 33) + repeat('9', 34) + repeat('0', 33)},
      {"ramp", ramp},
      {"spike", repeat('0', 49) + "99" + repeat('0', 49)},
      {"alternate", alternate},
  };
  for (const Case& c : cases) {
    const ParsedProfile parsed = parse_profile(c.spec);
    // An empty error is the sign of success. The refusals below check the other half, that an
    // error comes with no digits.
    EXPECT_EQ(parsed.error, "") << c.spec;
    EXPECT_EQ(parsed.digits, c.digits) << c.spec;
  }
}

TEST(ProfileSpec, TheSinePresetIsOneArchToTheNearestDigit) {
  const ParsedProfile sine = parse_profile("sine");
  // Fatal, because the loop indexes all hundred digits.
  ASSERT_EQ(sine.digits.size(), 100U);
  for (int node = 1; node <= 100; ++node) {
    // Dividing by 101 puts the zeros of the arch at 0 and 101, just outside the wall, and makes
    // nodes n and 101 - n equal. Node 1 gives 0.28 and so digit 0, node 2 gives 0.56 and so 1, and
    // node 50 just under 9 and so 9.
    const double exact = 9.0 * std::sin(3.14159265358979323846 * node / 101.0);
    EXPECT_EQ(sine.digits[static_cast<std::size_t>(node - 1)] - '0', std::lround(exact)) << node;
  }
  // Every preset is a whole profile, and --help can name it.
  for (const ProfilePreset& preset : PROFILE_PRESETS) {
    // What is parsed is the preset's own run list, not its name, so a preset is held to the same
    // rules as a typed spec. A fault in it would show as a length of 0.
    EXPECT_EQ(parse_profile(preset.runs).digits.size(), 100U) << preset.name;
    EXPECT_FALSE(preset.what.empty()) << preset.name;
  }
}

TEST(ProfileSpec, RefusesEachFaultWithOneLinePointingAtIt) {
  struct Case {
    std::string spec;
    std::string error;
  };
  // Runs are counted from 1. A lone word is judged as a preset name, but among runs even 'step' is
  // a bad run. 33 + 34 nodes fall short at 67, while a third run of 34 would end at node 101 and
  // is named as the one that passes the end. The long row of nines must get the same answer as
  // 9x101, so a count too big for an integer may neither wrap nor read as malformed. A closing
  // comma opens one more run, an empty one, even when the nodes already make 100.
  const Case cases[] = {
      {"",
       "empty; give 100 digits, runs such as 0x33,5x34,0x33, or a preset: step, middle, ramp, "
       "spike, alternate, sine"},
      {" \n",
       "empty; give 100 digits, runs such as 0x33,5x34,0x33, or a preset: step, middle, "
       "ramp, spike, alternate, sine"},
      {"hot", "'hot' is not a preset (step, middle, ramp, spike, alternate, sine)"},
      {repeat('0', 99), "99 digits, not the wall's 100"},
      {repeat('0', 101), "101 digits, not the wall's 100"},
      {"0x33,5x34", "the runs give 67 nodes, not the wall's 100"},
      {"0x33,5x34,0x34", "run 3 passes node 100, the last one"},
      {"0x33,5y34,0x33",
       "run 2, '5y34', is neither digits nor a digit, x and a count (as in 5x34)"},
      {"0x33,55x34", "run 2, '55x34', is neither digits nor a digit, x and a count (as in 5x34)"},
      {"0x", "run 1, '0x', is neither digits nor a digit, x and a count (as in 5x34)"},
      {"0123456789x91",
       "run 1, '0123456789x91', is neither digits nor a digit, x and a count (as in 5x34)"},
      {"x5", "run 1, 'x5', is neither digits nor a digit, x and a count (as in 5x34)"},
      {"0x-5", "run 1, '0x-5', is neither digits nor a digit, x and a count (as in 5x34)"},
      {"step,0x50", "run 1, 'step', is neither digits nor a digit, x and a count (as in 5x34)"},
      {"0x0,9x100", "run 1, '0x0', has no nodes"},
      {"9x101", "run 1, '9x101', is longer than the wall's 100 nodes"},
      {"9x99999999999999999999",
       "run 1, '9x99999999999999999999', is longer than the wall's 100 "
       "nodes"},
      {"0x50,,0x50", "run 2 is empty"},
      {"0x50,0x50,", "run 3 is empty"},
  };
  for (const Case& c : cases) {
    const ParsedProfile parsed = parse_profile(c.spec);
    EXPECT_EQ(parsed.error, c.error) << c.spec;
    // No part of a profile comes back with an error, even when the runs before the fault were
    // good.
    EXPECT_EQ(parsed.digits, "") << c.spec;
  }
}

TEST(FacesSpec, GivesTheAnswersInTheOrderAsked) {
  // Spells the expected answer as one key a character, so "F9I" is three keys. The cast keeps a
  // character above 127 from turning negative on its way into the key.
  const auto keys = [](std::string_view text) {
    std::vector<Key> out;
    for (const char c : text) out.push_back(Key::character(static_cast<unsigned char>(c)));
    return out;
  };
  struct Case {
    std::string spec;
    std::vector<Key> keys;
    std::string error;
  };
  const Case cases[] = {
      {"F9,I", keys("F9I"), ""},
      {"i,f0", keys("if0"), ""},
      {"I", keys("I"), ""},  // the right face is keyed
      {" F5 , F5 ", keys("F5F5"), ""},
      {"", {}, "empty; give the left face at least: I, or F and a digit (as in F9,I)"},
      {",I", {}, "the left face is empty; it is asked for before the right"},
      {"F9,", {}, "the right face is empty"},
      {"F", {}, "the left face, 'F', wants its temperature digit, as in F9"},
      {"I,F", {}, "the right face, 'F', wants its temperature digit, as in F9"},
      {"X", {}, "the left face, 'X', is not I, or F and a digit (as in F9)"},
      {"FA", {}, "the left face, 'FA', is not I, or F and a digit (as in F9)"},
      {"F99", {}, "the left face, 'F99', is not I, or F and a digit (as in F9)"},
      {"I9", {}, "the left face, 'I9', is not I, or F and a digit (as in F9)"},
      {"I,I,I", {}, "a wall has two faces, left and right, not 3"},
  };
  for (const Case& c : cases) {
    const ParsedFaces parsed = parse_faces(c.spec);
    EXPECT_EQ(parsed.error, c.error) << c.spec;
    // A fault in the right face withholds the left one's keys too: "I,F" gives none.
    EXPECT_EQ(parsed.keys, c.keys) << c.spec;
  }
}

}  // namespace
}  // namespace tervanok
