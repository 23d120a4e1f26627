// The front end of a scripted run: no display and no keyboard; keys come only from the script.
#pragma once

#include "console/frontend.hpp"

namespace tervanok {

// Shows nothing and never has a key of its own: every key was typed ahead into the console's
// queue, so once a wait finds the queue empty, input has ended.
// A signal that the program catches (`end_signals`, where not null) ends it as it ends any other.
class ScriptFrontend final : public Frontend {
 public:
  explicit ScriptFrontend(EndSignalNotes* end_signals = nullptr) : end_signals_(end_signals) {}
  bool can_show_graphics() const override { return true; }
  void show(const Screen&) override {}
  InputReport take_keys(KeyQueue&) override { return signalled(); }
  InputReport wait_for_input(KeyQueue& keys, Clock::time_point deadline) override;
  void sound_bell() override {}
  void restore() override {}

 private:
  InputReport signalled() const;

  EndSignalNotes* end_signals_;
};

}  // namespace tervanok
