// The text dialogue: the title and instructions screen, the side questions, the digit keys.
#pragma once

#include "console/console.hpp"
#include "state/run_state.hpp"

namespace tervanok {

// The title, the credit line, the instructions and the stop note, bright white on blue.
// Reads no key.
void show_title_screen(Console& console);

// Asks on row 22 whether each face is insulated or fixed, and for a fixed face its temperature.
void ask_side_modes(Console& console, RunState& state);

// Waits for one of the keys 0 to 9, ringing the bell at any other, and returns 100 times the
// digit.
float read_digit_temperature(Console& console);

}  // namespace tervanok
