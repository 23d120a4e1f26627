// The keys of a held picture: the first moment's keys are let go by, then R runs again, G goes
// on and anything else leaves.
#include "console/held_picture.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tervanok {
namespace {

// Hands over `in_grace` while the grace lasts, then sleeps it out; after it, `after` with its
// key, once.
class HeldFrontend final : public Frontend {
 public:
  std::vector<Key> in_grace;
  InputReport after;
  Key after_key;
  int waits_without_deadline = 0;

  bool can_show_graphics() const override { return true; }
  void show(const Screen&) override {}
  InputReport take_keys(KeyQueue&) override { return {}; }
  InputReport wait_for_input(KeyQueue& keys, Clock::time_point deadline) override {
    if (deadline != Clock::time_point::max()) {
      if (!in_grace.empty()) {
        for (const Key key : in_grace) keys.push(key);
        in_grace.clear();
        return {InputEvent::Arrived};
      }
      std::this_thread::sleep_until(deadline);
      return {InputEvent::TimedOut};
    }
    if (++waits_without_deadline > 1) return {InputEvent::InputEnded};
    keys.push(after_key);
    return after;
  }
  void sound_bell() override {}
  void restore() override {}
};

TEST(HeldPicture, RunsAgainAtRGoesOnAtGAndLeavesAtAnythingElse) {
  const struct {
    const char* what;
    std::vector<Key> in_grace;
    InputReport after;
    Key after_key;
    HoldChoice expected;
  } cases[] = {
      {"R", {}, {InputEvent::Arrived}, Key::character('R'), HoldChoice::Again},
      {"r", {}, {InputEvent::Arrived}, Key::character('r'), HoldChoice::Again},
      {"G", {}, {InputEvent::Arrived}, Key::character('G'), HoldChoice::GoOn},
      {"g", {}, {InputEvent::Arrived}, Key::character('g'), HoldChoice::GoOn},
      {"another key", {}, {InputEvent::Arrived}, Key::character('x'), HoldChoice::Leave},
      {"an extended key", {}, {InputEvent::Arrived}, Key::extended(19), HoldChoice::Leave},
      {"an R in the grace, then x",
       {Key::character('R')},
       {InputEvent::Arrived},
       Key::character('x'),
       HoldChoice::Leave},
      {"an x in the grace, then r",
       {Key::character('x')},
       {InputEvent::Arrived},
       Key::character('r'),
       HoldChoice::Again},
      {"the display closed", {}, {InputEvent::DisplayClosed}, Key{}, HoldChoice::Leave},
      {"the display lost", {}, {InputEvent::DisplayLost}, Key{}, HoldChoice::Leave},
      {"a signal", {}, {InputEvent::Signalled, 15}, Key::character('r'), HoldChoice::Leave},
      {"the input ended", {}, {InputEvent::InputEnded}, Key{}, HoldChoice::Leave},
  };
  for (const auto& c : cases) {
    HeldFrontend frontend;
    frontend.in_grace = c.in_grace;
    frontend.after = c.after;
    frontend.after_key = c.after_key;
    EXPECT_EQ(wait_for_hold_choice(frontend), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tervanok
