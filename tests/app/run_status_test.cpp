// The status line and the end lines: what they say at each point of a run and for each end.
#include "app/run_status.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "plot/plot.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

constexpr float K = 0.4f;

RunProgress sweep_at(int node) { return {RunPhase::Sweep, node, 0, 0, K}; }
RunProgress traced(int batch, long steps) { return {RunPhase::Batches, 0, batch, steps, K}; }

// The characters of a UTF-8 line, as the columns of a terminal count them: every byte but those
// that go on a character.
long characters_in(const std::string& text) {
  return std::count_if(text.begin(), text.end(),
                       [](char b) { return (static_cast<unsigned char>(b) & 0xC0) != 0x80; });
}

TEST(RunStatus, SaysTheNodeOfTheSweepThenTheBatchTheStepsAndTheFourierNumber) {
  struct Case {
    RunProgress progress;
    std::string text;
  };
  const Case cases[] = {
      {{RunPhase::Questions, 0, 0, 0, K}, ""},
      {sweep_at(1), "node 1 of 100"},
      {sweep_at(37), "node 37 of 100"},
      {sweep_at(100), "node 100 of 100"},
      {traced(0, 0), "batch 0 \u00B7 0 steps \u00B7 Fo = 0"},
      {traced(1, 8), "batch 1 \u00B7 8 steps \u00B7 Fo = 0.000314"},
      {traced(12, 595), "batch 12 \u00B7 595 steps \u00B7 Fo = 0.0233"},
      {traced(25, 16530), "batch 25 \u00B7 16530 steps \u00B7 Fo = 0.648"},
      {traced(32, 118046), "batch 32 \u00B7 118046 steps \u00B7 Fo = 4.63"},
      // Another diffusion number gives another time for the same steps; a time past 10 keeps
      // three digits too.
      {{RunPhase::Batches, 0, 3, 32, 0.25f}, "batch 3 \u00B7 32 steps \u00B7 Fo = 0.000784"},
      {{RunPhase::Batches, 0, 32, 118046, 1.0f}, "batch 32 \u00B7 118046 steps \u00B7 Fo = 11.6"},
      // A tiny K still reads without an exponent.
      {{RunPhase::Batches, 0, 1, 8, 0.001f}, "batch 1 \u00B7 8 steps \u00B7 Fo = 0.000000784"},
      // Just under a power of ten, rounded up to it: still three digits (0.09999 is 0.100).
      {{RunPhase::Batches, 0, 9, 1020, 1.0f}, "batch 9 \u00B7 1020 steps \u00B7 Fo = 0.100"},
  };
  for (const Case& c : cases) EXPECT_EQ(status_text(c.progress), c.text);
}

TEST(RunStatus, AnotherDiffusionNumberIsMarkedAsNotTheOriginal) {
  struct Case {
    RunProgress progress;
    std::string text;
  };
  const Case cases[] = {
      {traced(12, 595), "batch 12 \u00B7 595 steps \u00B7 Fo = 0.0233"},
      {sweep_at(37), "node 37 of 100"},
      {{RunPhase::Sweep, 37, 0, 0, 0.6f}, "node 37 of 100 \u00B7 K = 0.6, not the original 0.4"},
      {{RunPhase::Batches, 0, 3, 32, 0.25f},
       "batch 3 \u00B7 32 steps \u00B7 Fo = 0.000784 \u00B7 K = 0.25, not the original 0.4"},
      {{RunPhase::Batches, 0, 1, 8, 1.0f},
       "batch 1 \u00B7 8 steps \u00B7 Fo = 0.000784 \u00B7 K = 1, not the original 0.4"},
      // Before the sweep the run has not set its diffusion number yet.
      {{RunPhase::Questions, 0, 0, 0, 0.0f}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown_status(c.progress), c.text);
    // An 80-column terminal shows it whole: count the characters, not the bytes of UTF-8.
    EXPECT_LE(characters_in(c.text), 80) << c.text;
  }
}

// A real wall adds its time, worked out by hand in the wall's own tests: batch 12 of 30 cm of
// brick stands at 4675.5 s; the whole run of 5 mm of steel at K = 1 takes 1.408527 s x 11.57.
TEST(RunStatus, ARealWallAddsItsTime) {
  const std::optional<Wall> brick = parse_wall("brick,30cm").wall;
  const std::optional<Wall> steel = parse_wall("steel,5mm").wall;
  ASSERT_TRUE(brick && steel);
  EXPECT_EQ(shown_status(traced(12, 595), brick),
            "batch 12 \u00B7 595 steps \u00B7 Fo = 0.0233 \u00B7 t = 1.30 h");
  EXPECT_EQ(shown_status(sweep_at(37), brick), "node 37 of 100");
  const std::string longest = shown_status({RunPhase::Batches, 0, 32, 118046, 1.0f}, steel);
  EXPECT_EQ(longest,
            "batch 32 \u00B7 118046 steps \u00B7 Fo = 11.6 \u00B7 t = 16.3 s \u00B7 K = 1, not "
            "the original 0.4");
  EXPECT_LE(characters_in(longest), 80);
}

TEST(RunStatus, EndLinesForEachWayARunEnds) {
  struct Case {
    EndReason reason;
    RunProgress progress;
    std::string text;
  };
  const Case cases[] = {
      {EndReason::Stopped, traced(12, 595), "Stopped by a key after batch 12 (595 steps)"},
      {EndReason::Stopped, traced(0, 0), "Stopped by a key before the first batch was traced"},
      {EndReason::Overflow, traced(32, 118046),
       "Ended with Overflow after batch 32 (118046 steps)"},
      {EndReason::InputEnded, sweep_at(37), "The keys ran out at node 37 of 100"},
      {EndReason::InputEnded,
       {RunPhase::Questions, 0, 0, 0, K},
       "The keys ran out at the side questions"},
      {EndReason::DisplayClosed, traced(3, 32), "The window was closed after batch 3 (32 steps)"},
      {EndReason::DisplayLost, sweep_at(5), "The display went away at node 5 of 100"},
      {EndReason::Signalled, traced(2, 18), "Ended by a signal after batch 2 (18 steps)"},
      {EndReason::IllegalFunctionCall,
       {},
       "Ended with Illegal function call: this display cannot show the plot"},
  };
  for (const Case& c : cases) EXPECT_EQ(end_text(c.reason, c.progress), c.text);

  // The held picture's line says what the keys do, G only where there is a stop to go past, and
  // fits an 80-column terminal at the longest of each.
  struct Held {
    EndReason reason;
    RunProgress progress;
    std::string text;
  };
  const Held held[] = {
      {EndReason::Overflow, traced(32, 118046),
       "Ended with Overflow after batch 32 (118046 steps) \u00B7 R: again \u00B7 other keys: "
       "leave"},
      {EndReason::Stopped, traced(31, 90798),
       "Stopped after batch 31 (90798 steps) \u00B7 R: again \u00B7 G: go on \u00B7 other keys: "
       "leave"},
      {EndReason::Stopped, traced(0, 0),
       "Stopped before batch 1 \u00B7 R: again \u00B7 G: go on \u00B7 other keys: leave"},
  };
  for (const Held& h : held) {
    const std::string text = hold_text(h.reason, h.progress);
    EXPECT_EQ(text, h.text);
    EXPECT_LE(characters_in(text), 80) << text;
  }
}

TEST(AroundPlot, MarksTheGridLinesWhereThePlotDrewThemAndSaysWhatEachFaceIs) {
  testing::TestFrontend frontend;
  Console console(frontend);
  RunState state;
  draw_plot_frame(console, state);
  const Screen& screen = console.screen();

  RunProgress progress = sweep_at(1);
  progress.left_mode = SideMode::Fixed;
  progress.left_temperature = 900.0f;
  progress.right_mode = SideMode::Insulated;
  const AroundPicture around = around_plot(progress, screen);

  // Each temperature at its grid row, top first, and each node at its grid line or face.
  std::vector<std::string> labels;
  for (const ScaleMark& mark : around.temperatures) {
    labels.push_back(mark.label);
    EXPECT_EQ(screen.pixel(160, mark.pixel), ATTR_GRID) << mark.label;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"900", "800", "700", "600", "500", "400", "300",
                                              "200", "100", "0"}));
  EXPECT_EQ(around.temperatures.front().pixel, 0);
  EXPECT_EQ(around.temperatures.back().pixel, 199);
  labels.clear();
  for (const ScaleMark& mark : around.nodes) {
    labels.push_back(mark.label);
    const int attribute = mark.label == "0" || mark.label == "101" ? ATTR_WALL : ATTR_GRID;
    EXPECT_EQ(screen.pixel(mark.pixel, 150), attribute) << mark.label;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"0", "10", "20", "30", "40", "50", "60", "70", "80",
                                              "90", "101"}));
  EXPECT_EQ(around.nodes.back().pixel, 319);
  EXPECT_EQ(around.temperature_unit, "degrees");
  EXPECT_EQ(around.node_unit, "node");

  struct Case {
    SideMode mode;
    float temperature;
    std::string label;
  };
  const Case faces[] = {
      {SideMode::Fixed, 900.0f, "fixed at 900\u00B0"},
      {SideMode::Fixed, 0.0f, "fixed at 0\u00B0"},
      {SideMode::Insulated, 300.0f, "insulated"},
  };
  for (const Case& left : faces) {
    progress.left_mode = left.mode;
    progress.left_temperature = left.temperature;
    progress.right_mode = left.mode;
    progress.right_temperature = left.temperature;
    const AroundPicture faced = around_plot(progress, screen);
    EXPECT_EQ(faced.left_face, left.label);
    EXPECT_EQ(faced.right_face, left.label);
  }

  // Nothing before the questions are answered.
  EXPECT_TRUE(around_plot(RunProgress{}, screen).empty());
}

}  // namespace
}  // namespace tervanok
