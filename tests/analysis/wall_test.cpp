// The real wall behind the model's units: what --wall takes, and the times it gives, held against
// times worked by hand from the handbook's figures.
#include "analysis/wall.hpp"

#include <gtest/gtest.h>

#include <string>

#include "state/run_state.hpp"

namespace tervanok {
namespace {

// Worked by hand. Brick: alpha = 0.72 / (1920 x 835) = 4.4910e-7 m²/s, so 30 cm has the time
// scale 0.09 / alpha = 200400 s. Steel: alpha = 60.5 / (7854 x 434) = 1.77489e-5 m²/s, so 5 mm has
// 2.5e-5 / alpha = 1.408527 s. Batch 12 stands at 595 steps, Fo = 0.4 x 595 / 101² = 238 / 10201;
// the whole run at 118046 steps, Fo = 47218.4 / 10201.
TEST(Wall, TimesAgreeWithTheHandWorkedOnes) {
  struct Case {
    const char* spec;
    long steps;
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {"brick,30cm", 595, 200400.0 * 238.0 / 10201.0, "1.30 h"},          // 4675.5 s, 77.9 min
      {"brick,30cm", 118046, 200400.0 * 47218.4 / 10201.0, "10.7 days"},  // 927612 s
      {"steel,5mm", 595, 1.408527 * 238.0 / 10201.0, "0.0329 s"},
      {"steel,5mm", 118046, 1.408527 * 47218.4 / 10201.0, "6.52 s"},
      {"Brick,0.3m", 595, 200400.0 * 238.0 / 10201.0, "1.30 h"},
      // The diffusivity given as a number: brick's own, rounded, in the same wall.
      {"4.491e-7,300mm", 595, 0.09 / 4.491e-7 * 238.0 / 10201.0, "1.30 h"},
  };
  for (const Case& c : cases) {
    const WallParse parse = parse_wall(c.spec);
    ASSERT_TRUE(parse.wall) << c.spec << ": " << parse.error;
    const double seconds = wall_seconds(*parse.wall, ORIGINAL_DIFFUSION_NUMBER, c.steps);
    EXPECT_NEAR(seconds, c.seconds, 1e-5 * c.seconds) << c.spec << " " << c.steps;
    EXPECT_EQ(duration_text(seconds), c.text) << c.spec << " " << c.steps;
  }
}

TEST(Wall, ABadWallSaysWhatIsWrong) {
  struct Case {
    const char* spec;
    const char* error_starts;
  };
  const Case cases[] = {
      {"brick", "the wall is MATERIAL,THICKNESS"},
      {"wool,30cm", "the material is none of aluminium, brick,"},
      {"0,30cm", "the diffusivity must be above 0"},
      {"-1e-6,30cm", "the diffusivity must be above 0"},
      {"inf,30cm", "the material is none of"},
      {"brick,30", "the thickness is a number with its unit"},
      {"brick,cm", "the thickness is a number with its unit"},
      {"brick,30km", "the thickness is a number with its unit"},
      {"brick,0mm", "the thickness must be above 0"},
      {"brick,30cm,1", "the thickness is a number with its unit"},
      // Each part finite, but the time scale thickness² / diffusivity is not.
      {"brick,1e300m", "the wall's time scale"},   // infinite
      {"brick,1e-300m", "the wall's time scale"},  // 0
      {"1e300,1e-150m", "the wall's time scale"},  // falls to 0
      {"1e-300,1e4m", "the wall's time scale"},    // a long run's times overflow
  };
  for (const Case& c : cases) {
    const WallParse parse = parse_wall(c.spec);
    EXPECT_FALSE(parse.wall) << c.spec;
    EXPECT_EQ(parse.error.rfind(c.error_starts, 0), 0U) << c.spec << ": " << parse.error;
  }
}

TEST(Wall, DurationsTakeTheUnitThatReadsBest) {
  struct Case {
    double seconds;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0 s"},         {0.000442, "0.000442 s"}, {45.06, "45.1 s"},
      {59.96, "0.999 min"}, {59.99, "1.00 min"},      {3599.0, "1.00 h"},
      {8640.0, "2.40 h"},   {86399.0, "1.00 days"},   {1e7, "116 days"},
  };
  for (const Case& c : cases) EXPECT_EQ(duration_text(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace tervanok
