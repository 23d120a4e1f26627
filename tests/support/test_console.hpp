// A front end for tests: it records what the console asks of it and can hand over keys at a
// chosen poll.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/frontend.hpp"
#include "state/run_state.hpp"

namespace tervanok::testing {

class TestFrontend final : public Frontend {
 public:
  bool graphics = true;
  int takes = 0;  // calls of take_keys
  int shows = 0;  // calls of show
  int bells = 0;
  int waits = 0;                   // calls of wait_for_input
  std::map<int, Key> key_at_take;  // a key that arrives at the nth call of take_keys (from 1)

  bool can_show_graphics() const override { return graphics; }
  void show(const Screen&) override { ++shows; }
  InputReport take_keys(KeyQueue& keys) override {
    const auto found = key_at_take.find(++takes);
    if (found != key_at_take.end()) keys.push(found->second);
    return {};
  }
  InputReport wait_for_input(KeyQueue& keys, Clock::time_point) override {
    ++waits;
    return {keys.empty() ? InputEvent::InputEnded : InputEvent::Arrived};
  }
  // Asked at every poll, so that a key arrives at exactly the poll a test says.
  Clock::duration input_interval() const override { return Clock::duration::zero(); }
  void sound_bell() override { ++bells; }
  void restore() override {}
};

// Runs what ends the run and gives back how it ended.
inline ProgramEnd run_to_end(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end;
  }
  ADD_FAILURE() << "the run did not end";
  return ProgramEnd{EndReason::Signalled, -1};
}

// The text of a row of the screen, columns `from` to `to`.
inline std::string row_text(const Screen& screen, int row, int from = 1, int to = 0) {
  if (to == 0) to = screen.columns();
  std::string text;
  for (int column = from; column <= to; ++column) {
    text.push_back(static_cast<char>(screen.cell(row, column).ch));
  }
  return text;
}

// Keys for a string of one-byte characters.
inline void type(Console& console, std::string_view text) {
  for (const char c : text) console.press_key(Key::character(static_cast<unsigned char>(c)));
}

// A run state with the program's constants, as run_program sets them.
inline RunState constants_set() {
  RunState state;
  state.diffusion_number = 0.4f;
  state.steps_per_plot = 8.0f;
  state.growth_factor = 1.3f;
  return state;
}

}  // namespace tervanok::testing
