// The controls of the pace that a front end offers beside the picture, worked by the mouse alone
// since every key belongs to the program: their words and the pace each asks the console for.
#pragma once

#include <array>
#include <string_view>

#include "console/frontend.hpp"

namespace tervanok {

enum class PaceControl { Pause, OldPc, TenTimes, Fastest };
inline constexpr std::array<PaceControl, 4> PACE_CONTROLS = {
    PaceControl::Pause, PaceControl::OldPc, PaceControl::TenTimes, PaceControl::Fastest};

// What each control says: "pause", "1x" (the old PC's speed), "10x", "max".
constexpr std::string_view pace_control_label(PaceControl control) {
  switch (control) {
    case PaceControl::Pause:
      return "pause";
    case PaceControl::OldPc:
      return "1x";
    case PaceControl::TenTimes:
      return "10x";
    case PaceControl::Fastest:
      return "max";
  }
  return {};
}

// What stands beside them, so that no one presses a key for them.
inline constexpr std::string_view PACE_CONTROLS_NOTE = "mouse only, no key";

// The pace a control other than Pause asks for; Pause holds the batches, and again lets them go.
constexpr int pace_of(PaceControl control) {
  switch (control) {
    case PaceControl::Pause:
      return PACE_HELD;
    case PaceControl::OldPc:
      return PC_STEPS_PER_SECOND;
    case PaceControl::TenTimes:
      return 10 * PC_STEPS_PER_SECOND;
    case PaceControl::Fastest:
      return PACE_AS_FAST_AS_IT_GOES;
  }
  return PACE_UNCHANGED;
}

}  // namespace tervanok
