// The keys that reached the program, each with the place that took it: the same list, typed
// again, gives every key to the program at that place once more.
#include "console/key_record.hpp"

namespace tervanok {

void KeyRecord::push_back(const PlacedKey& typed) {
  if (runs_.empty() || runs_.back().after_polls != typed.after_polls) {
    runs_.push_back(Run{size(), typed.after_polls});
  }
  codes_.push_back(static_cast<char>(typed.key.code()));
  extended_.push_back(typed.key.is_extended());
}

void UnplacedKeys::skip_placed() {
  const std::vector<KeyRecord::Run>& runs = keys_.runs();
  while (at_ < keys_.size() && runs[run_].after_polls) at_ = keys_.run_end(run_++);
}

Key UnplacedKeys::next() {
  const Key key = keys_.key(at_++);
  if (at_ == keys_.run_end(run_)) {
    ++run_;
    skip_placed();
  }
  return key;
}

void HeldKeys::hold(const KeyRecord& keys) {
  keys_ = &keys;
  run_ = 0;
  at_ = 0;
  skip_unplaced();
}

void HeldKeys::skip_unplaced() {
  const std::vector<KeyRecord::Run>& runs = keys_->runs();
  while (at_ < keys_->size() && !runs[run_].after_polls) at_ = keys_->run_end(run_++);
}

void HeldKeys::release(std::uint64_t polls_made, KeyQueue& keys) {
  while (polls_until_due(polls_made) == 0) {
    keys.push(keys_->key(at_++));
    if (at_ == keys_->run_end(run_)) {
      ++run_;
      skip_unplaced();
    }
  }
}

}  // namespace tervanok
