// The keys that reached the program, each with the place that took it: the same list, typed
// again, gives every key to the program at that place once more.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "console/keyboard.hpp"

namespace tervanok {

// A key and, for a key that a poll of the batches took, how many polls went before it (the steps
// run by then). A key a wait took has no number: the program stood still for it, so its order
// alone is its place.
struct PlacedKey {
  // A key without a place converts, so a list of plain keys reads as one.
  constexpr PlacedKey(Key k, std::optional<std::uint64_t> polls = std::nullopt)  // NOLINT
      : key(k), after_polls(polls) {}
  Key key;
  std::optional<std::uint64_t> after_polls;

  friend bool operator==(const PlacedKey&, const PlacedKey&) = default;
};

using KeyRecord = std::vector<PlacedKey>;

// Keys typed with a place, held back until the polls have come that far. A key waiting before
// the batches stops the run at their first poll, so a key that stopped it later must not be in
// the queue before its own poll.
class HeldKeys {
 public:
  // Holds the key until `polls` polls have been made; keys of one place keep their order.
  void hold(std::uint64_t polls, Key key);
  // Moves every key whose place `polls_made` has reached into the queue.
  void release(std::uint64_t polls_made, KeyQueue& keys);
  // How many polls from polls_made on come before the first at which a key is due.
  std::uint64_t polls_until_due(std::uint64_t polls_made) const {
    if (held_.empty()) return UINT64_MAX;
    return held_.front().polls > polls_made ? held_.front().polls - polls_made : 0;
  }

 private:
  struct Held {
    std::uint64_t polls;
    Key key;
  };
  std::deque<Held> held_;
};

}  // namespace tervanok
