// The profile of --profile and the faces of --faces: the keys they type for the user, or the one
// fault that stops them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// The interior nodes that the sweep asks for, one digit each.
inline constexpr std::size_t SWEPT_NODES = NODE_COUNT - 2;

// A named profile a lesson starts from, in the runs form.
struct ProfilePreset {
  std::string_view name;
  std::string_view runs;
  std::string_view what;  // a few words for --help
};

// step: the left half at 900; middle: the middle third (nodes 34 to 67) at 900; ramp: ten
// degrees of 100 each, node n at (n-1)/10 hundreds; spike: nodes 50 and 51 at 900; alternate:
// 900 and 0 node by node; sine: node n at the digit nearest to 9 sin(pi n/101), one arch over
// the wall that vanishes at both faces. Everything else 0.
inline constexpr std::array<ProfilePreset, 6> PROFILE_PRESETS = {{
    {"step", "9x50,0x50", "nodes 1-50 at 900, the rest 0"},
    {"middle", "0x33,9x34,0x33", "nodes 34-67 at 900, the rest 0"},
    {"ramp", "0x10,1x10,2x10,3x10,4x10,5x10,6x10,7x10,8x10,9x10",
     "0 to 900 in ten steps of ten nodes"},
    {"spike", "0x49,9x2,0x49", "nodes 50 and 51 at 900, the rest 0"},
    {"alternate",
     "909090909090909090909090909090909090909090909090909090909090909090909090909090909090909090909"
     "0"
     "909090",
     "900 and 0 by turns, from 900 at node 1"},
    {"sine", "0x1,1x4,2x4,3x3,4x4,5x5,6x4,7x6,8x8,9x22,8x8,7x6,6x4,5x5,4x4,3x3,2x4,1x4,0x1",
     "node n at 900 sin(pi n/101), to the nearest 100"},
}};

struct ParsedProfile {
  std::string digits;  // the 100 digits, node 1 first
  std::string error;   // empty when the profile is good; else one line naming the fault
};

// 100 digits, runs such as 0x33,5x34,0x33 (a digit, x and a count; a run may also be plain
// digits, one a node) that give 100 nodes in all, or a preset's name. Blanks and line ends are
// ignored, so a profile may be written over several lines of a file.
ParsedProfile parse_profile(std::string_view spec);

struct ParsedFaces {
  std::vector<Key> keys;  // the answers to the side questions, in the order they are asked
  std::string error;
};

// The left face, and maybe the right one after a comma: I, or F and its digit (F9,I).
ParsedFaces parse_faces(std::string_view spec);

}  // namespace tervanok
