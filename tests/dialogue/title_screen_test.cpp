// The title and instructions screen, cell by cell.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dialogue/dialogue.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

using testing::TestFrontend;

// Row: what stands from column 15 on.
const std::map<int, std::string> TITLE_LINES = {
    {3, "      ***   TERVANOK   ***"},
    {5, "               by Quennart"},
    {8, "The wall is 100 units thick. The temperatures"},
    {9, "range from 0 to 900. Temperatures are all entered"},
    {10, "by single key presses 0 - 9 for temperatures in"},
    {11, "100 degree increments. The left and right sides"},
    {12, "are either insulated or held at fixed temperatures"},
    {13, "as initially specified. The initial temperature"},
    {14, "profile is defined with key presses and/or key"},
    {15, "holding while the program sweeps left to right"},
    {16, "from positions 1 - 100."},
    {19, "NOTE !  -  Press any key to stop program during plots  ..."},
};

TEST(TitleScreen, IsTheTwelveLinesInBrightWhiteOnBlueEverywhere) {
  // Starting at 40 columns makes the screen's own switch to 80 observable; starting at 80 alone
  // would pass even without one.
  for (const int start_width : {80, 40}) {
    TestFrontend frontend;
    Console console(frontend);
    console.set_text_width(start_width);
    console.press_key(Key::character('i'));  // typed ahead: left for the questions
    show_title_screen(console);

    const Screen& screen = console.screen();
    ASSERT_EQ(screen.mode(), ScreenMode::Text);
    // Fatal, because the loops below read cells up to column 80 and rely on that width.
    ASSERT_EQ(screen.columns(), 80) << "from " << start_width << " columns";
    for (int row = 1; row <= Screen::ROWS; ++row) {
      std::string expected(80, ' ');
      if (const auto line = TITLE_LINES.find(row); line != TITLE_LINES.end()) {
        // Offset 14 is column 15. Replacing as many characters as the line holds keeps the row at
        // 80: the longest, row 19 with 58, fills columns 15 to 72. Rows not in the table stay
        // blank and must be so on screen.
        expected.replace(14, line->second.size(), line->second);
      }
      EXPECT_EQ(testing::row_text(screen, row), expected) << "row " << row;
      // Blank cells are checked as well, since the text comparison says nothing about colours.
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(screen.cell(row, column).fg, 15) << row << "," << column;
        ASSERT_EQ(screen.cell(row, column).bg, 1) << row << "," << column;
      }
    }
    EXPECT_EQ(screen.cursor_row(), 20);
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(screen.viewport_top(), 1);
    EXPECT_EQ(screen.viewport_bottom(), 24);
    EXPECT_FALSE(screen.cursor_visible());
    // Read before the poll below, which may itself ask the front end for keys.
    EXPECT_EQ(frontend.takes, 0);  // no key was looked at
    // Getting the key back shows that it was neither consumed nor flushed.
    EXPECT_EQ(console.poll_key(), Key::character('i'));
  }
}

}  // namespace
}  // namespace tervanok
