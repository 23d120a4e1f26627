// The keyed-in profile and its traces: faces, segments, attributes, rows.
#include <gtest/gtest.h>

#include <string>

#include "plot/plot.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

using testing::run_to_end;
using testing::TestFrontend;

// Keys a whole profile into enter_initial_profile and checks the temperatures it stores, the
// pixels it draws and how it treats keys that are not digits. A digit stands for that many
// hundreds, one digit per node. The keys are queued before the entry starts, because TestFrontend
// ends the input once the queue is empty. A table row gives the side modes, the end digits and the
// expected faces, and entered() turns it into a finished entry that trace_profile can then redraw.
struct ProfileCase {
  const char* name;
  SideMode left, right;
  float left_fixed, right_fixed;  // the faces' temperatures for a fixed face
  char first_digit, last_digit;   // nodes 1 and 100; the others are 4
  float temp0, temp101;           // the faces after the entry
};

// An insulated face takes the temperature of the node beside it, so digits 5 and 2 give 500 and
// 200; a fixed face keeps its own value whatever is keyed. The last row is also used by index
// below, so its place matters.
const ProfileCase CASES[] = {
    {"InsulatedFaces", SideMode::Insulated, SideMode::Insulated, 0, 0, '5', '2', 500, 200},
    {"FixedFaces", SideMode::Fixed, SideMode::Fixed, 900, 0, '5', '2', 900, 0},
    {"TopAndBottomRows", SideMode::Fixed, SideMode::Insulated, 0, 0, '9', '0', 0, 0},
};

// The frame, the faces set as the side questions would, and the sweep keyed in.
RunState entered(Console& console, const ProfileCase& c) {
  RunState state;
  state.left_mode = c.left;
  state.right_mode = c.right;
  // Only a fixed face is set beforehand, so the 500 and 200 expected of the insulated faces in the
  // first case have to come from the entry.
  if (c.left == SideMode::Fixed) state.temp[0] = state.next_temp[0] = c.left_fixed;
  if (c.right == SideMode::Fixed) state.temp[101] = state.next_temp[101] = c.right_fixed;
  draw_plot_frame(console, state);
  std::string keys(100, '4');
  keys.front() = c.first_digit;
  keys.back() = c.last_digit;
  testing::type(console, keys);
  enter_initial_profile(console, state);
  return state;
}

// Higher temperatures have smaller row numbers: 900 is row 0 and 0 is row 199.
int row_of(const Screen& screen, float t) { return int(screen.to_pixel(Point{0, t}).y); }

TEST(ProfileEntry, SetsTheFacesAndDrawsTheSweepWithItsClosingSegmentInTheDefault) {
  for (const ProfileCase& c : CASES) {
    TestFrontend frontend;
    Console console(frontend);
    RunState state = entered(console, c);
    const Screen& screen = console.screen();
    EXPECT_EQ(state.temp[0], c.temp0) << c.name;
    EXPECT_EQ(state.temp[1], 100.0f * float(c.first_digit - '0')) << c.name;
    EXPECT_EQ(state.temp[100], 100.0f * float(c.last_digit - '0')) << c.name;
    EXPECT_EQ(state.temp[101], c.temp101) << c.name;
    EXPECT_EQ(state.node, 101) << c.name;

    // The first segment, from the left face to node 1: both ends in the profile's attribute.
    EXPECT_EQ(screen.pixel(0, row_of(screen, state.temp[0])), ATTR_PROFILE) << c.name;
    EXPECT_EQ(screen.pixel(3, row_of(screen, state.temp[1])), ATTR_PROFILE) << c.name;
    if (state.temp[0] == state.temp[1]) {
      for (int x = 0; x <= 3; ++x)
        EXPECT_EQ(screen.pixel(x, row_of(screen, state.temp[0])), ATTR_PROFILE) << c.name;
    }
    // The closing segment, from node 100 to the right face, in attribute 3, both ends included.
    EXPECT_EQ(screen.pixel(316, row_of(screen, state.temp[100])), ATTR_GRID) << c.name;
    EXPECT_EQ(screen.pixel(319, row_of(screen, state.temp[101])), ATTR_GRID) << c.name;
    if (state.temp[100] == state.temp[101]) {
      for (int x = 316; x <= 319; ++x)
        EXPECT_EQ(screen.pixel(x, row_of(screen, state.temp[100])), ATTR_GRID) << c.name;
    }
    // Inside, the line passes every node's pixel.
    EXPECT_EQ(screen.pixel(158, row_of(screen, 400)), ATTR_PROFILE) << c.name;

    // The trace goes over the closing segment again and turns it from the grid's attribute to the
    // profile's.
    trace_profile(console, state);
    EXPECT_EQ(screen.pixel(316, row_of(screen, state.temp[100])), ATTR_PROFILE) << c.name;
    EXPECT_EQ(screen.pixel(319, row_of(screen, state.temp[101])), ATTR_PROFILE) << c.name;
    EXPECT_EQ(state.node, 102) << c.name;
  }
}

TEST(ProfileEntry, DigitsNineAndZeroLandOnTheTopAndBottomRows) {
  TestFrontend frontend;
  Console console(frontend);
  RunState state = entered(console, CASES[2]);
  EXPECT_EQ(row_of(console.screen(), state.temp[1]), 0);
  EXPECT_EQ(row_of(console.screen(), state.temp[100]), 199);
  EXPECT_EQ(console.screen().pixel(3, 0), ATTR_PROFILE);
  // Column 316 is a wall column, so the grid's attribute here comes from the closing segment and
  // not from the frame's grid line on row 199.
  EXPECT_EQ(console.screen().pixel(316, 199), ATTR_GRID);
}

TEST(ProfileEntry, ANonDigitKeyRingsAndTheSweepStaysAtItsNode) {
  TestFrontend frontend;
  Console console(frontend);
  RunState state;
  draw_plot_frame(console, state);
  console.press_key(Key::character('7'));
  console.press_key(Key::character('x'));
  console.press_key(Key::extended(59));
  console.press_key(Key::character(' '));
  const ProgramEnd end = run_to_end([&] { enter_initial_profile(console, state); });
  EXPECT_EQ(end.reason, EndReason::InputEnded);
  EXPECT_EQ(console.bells(), 3);
  // The frame already leaves node at 2, so it is the 700 in temp[1] that shows the 7 was accepted.
  EXPECT_EQ(state.node, 2);
  EXPECT_EQ(state.temp[1], 700.0f);
  EXPECT_EQ(state.temp[2], 0.0f);
}

TEST(ProfileEntry, NothingIsDrawnBeforeTheFirstDigit) {
  TestFrontend frontend;
  Console console(frontend);
  RunState state;
  draw_plot_frame(console, state);
  // Taken after the frame, so that a later change could come only from the entry, which refuses
  // the q and then runs out of input.
  const std::uint64_t before = console.screen().revision();
  console.press_key(Key::character('q'));
  run_to_end([&] { enter_initial_profile(console, state); });
  EXPECT_EQ(console.screen().revision(), before);
}

}  // namespace
}  // namespace tervanok
