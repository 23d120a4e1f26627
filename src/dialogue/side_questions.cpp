// The side questions on the prompt line and the reading of digit keys.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "dialogue/dialogue.hpp"

namespace tervanok {

namespace {

constexpr int PROMPT_ROW = 22;

constexpr std::string_view LEFT_QUESTION = "Left Side  (I)nsulated  or  (F)ixed  ?";
constexpr std::string_view LEFT_PROMPT = "Press key for left fixed temperature ...";
constexpr std::string_view RIGHT_QUESTION = "Right Side  (I)nsulated  or  (F)ixed  ?";
constexpr std::string_view RIGHT_PROMPT = "Press key for right fixed temperature ...";

// Shows a prompt at column 15 of the one-row text area, in place of what stood there.
void replace_prompt(Console& console, std::string_view prompt) {
  console.print_text("", PrintEnd::Newline);
  console.print_text("", PrintEnd::NextZone);
  console.print_text(prompt, PrintEnd::Stay);
}

// Waits for "I" or "F" in either case; any other key rings the bell and is ignored.
SideMode read_side_mode(Console& console) {
  for (;;) {
    const Key key = to_upper(console.wait_key());
    if (key == Key::character('F')) return SideMode::Fixed;
    if (key == Key::character('I')) return SideMode::Insulated;
    console.beep();
  }
}

// A fixed face holds its temperature in both profiles, since every step copies next_temp back.
void ask_face_temperature(Console& console, RunState& state, std::size_t face,
                          std::string_view prompt) {
  replace_prompt(console, prompt);
  const float t = read_digit_temperature(console);
  state.temp[face] = t;
  state.next_temp[face] = t;
}

}  // namespace

void ask_side_modes(Console& console, RunState& state) {
  console.set_text_viewport(PROMPT_ROW, PROMPT_ROW);
  // The row is still blank from the title screen, so the first question needs no new line.
  console.print_text("", PrintEnd::NextZone);
  console.print_text(LEFT_QUESTION, PrintEnd::Stay);
  state.left_mode = read_side_mode(console);
  if (state.left_mode == SideMode::Fixed) ask_face_temperature(console, state, 0, LEFT_PROMPT);

  replace_prompt(console, RIGHT_QUESTION);
  state.right_mode = read_side_mode(console);
  if (state.right_mode == SideMode::Fixed) {
    ask_face_temperature(console, state, NODE_COUNT - 1, RIGHT_PROMPT);
  }
}

float read_digit_temperature(Console& console) {
  for (;;) {
    const int c = char_code(console.wait_key());
    // The digits are the codes within 5 of 52.5, that is 48 to 57.
    if (std::fabs(static_cast<double>(c) - 52.5) < 5.0) {
      const auto degrees = static_cast<std::int16_t>(100 * c - 4800);
      return static_cast<float>(degrees);
    }
    console.beep();
  }
}

}  // namespace tervanok
