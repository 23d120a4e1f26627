// The title and instructions screen.
#include <array>
#include <string_view>

#include "dialogue/dialogue.hpp"

namespace tervanok {

namespace {

// The leading spaces add to the indent of print_indented: from column 15, six of them start the
// stars at column 21, and the fifteen in CREDIT start it at column 30, so both lines end at column
// 40.
constexpr std::string_view BANNER = "      ***   TERVANOK   ***";
constexpr std::string_view CREDIT = "               by Quennart";
constexpr std::array<std::string_view, 9> INSTRUCTIONS = {
    "The wall is 100 units thick. The temperatures",
    "range from 0 to 900. Temperatures are all entered",
    "by single key presses 0 - 9 for temperatures in",
    "100 degree increments. The left and right sides",
    "are either insulated or held at fixed temperatures",
    "as initially specified. The initial temperature",
    "profile is defined with key presses and/or key",
    "holding while the program sweeps left to right",
    "from positions 1 - 100.",
};
// The longest line here: 58 characters from column 15 end at column 72, within the 80 set below.
constexpr std::string_view STOP_NOTE = "NOTE !  -  Press any key to stop program during plots  ...";

constexpr int WHITE = 15;
constexpr int BLUE = 1;

// Every line stands one print zone in, at column 15.
void print_indented(Console& console, std::string_view line) {
  console.print_text("", PrintEnd::NextZone);
  console.print_text(line, PrintEnd::Newline);
}

// Leaves `rows` blank lines only when the cursor starts a line, as it does after print_indented;
// otherwise the first newline just ends the current line.
void skip_rows(Console& console, int rows) {
  for (int i = 0; i < rows; ++i) console.print_text("", PrintEnd::Newline);
}

}  // namespace

void show_title_screen(Console& console) {
  console.set_screen_mode(0);
  console.set_text_width(80);
  console.set_text_colours(WHITE, BLUE);
  // Cleared after the colours are set, so that the blank screen takes the blue background.
  console.clear_screen();
  skip_rows(console, 2);
  print_indented(console, BANNER);
  skip_rows(console, 1);
  print_indented(console, CREDIT);
  skip_rows(console, 2);
  for (const std::string_view line : INSTRUCTIONS) print_indented(console, line);
  skip_rows(console, 2);
  // With the top row as 1 this lands on row 19, leaving row 22 blank, as ask_side_modes expects
  // for its first question.
  print_indented(console, STOP_NOTE);
}

}  // namespace tervanok
