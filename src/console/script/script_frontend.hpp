// The front end of a scripted run: no display and no keyboard; keys come only from the script.
#pragma once

#include "console/frontend.hpp"

namespace tervanok {

// Shows nothing and never has a key of its own: every key was typed ahead into the console's
// queue, so once a wait finds the queue empty, input has ended.
class ScriptFrontend final : public Frontend {
 public:
  bool can_show_graphics() const override { return true; }
  void show(const Screen&) override {}
  InputReport take_keys(KeyQueue&) override { return {}; }
  InputReport wait_for_input(KeyQueue& keys, Clock::time_point deadline) override;
  void sound_bell() override {}
  void restore() override {}
};

}  // namespace tervanok
