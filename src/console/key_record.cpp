// The keys that reached the program, each with the place that took it: the same list, typed
// again, gives every key to the program at that place once more.
#include "console/key_record.hpp"

#include <algorithm>

namespace tervanok {

void HeldKeys::hold(std::uint64_t polls, Key key) {
  const auto later = std::upper_bound(held_.begin(), held_.end(), polls,
                                      [](std::uint64_t p, const Held& h) { return p < h.polls; });
  held_.insert(later, Held{polls, key});
}

void HeldKeys::release(std::uint64_t polls_made, KeyQueue& keys) {
  while (!held_.empty() && held_.front().polls <= polls_made) {
    keys.push(held_.front().key);
    held_.pop_front();
  }
}

}  // namespace tervanok
