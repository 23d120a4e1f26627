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

void RecordReading::skip_the_others() {
  const std::vector<KeyRecord::Run>& runs = keys_->runs();
  while (at_ < keys_->size() && runs[run_].after_polls.has_value() != placed_) {
    at_ = keys_->run_end(run_++);
  }
}

Key RecordReading::take() {
  const Key key = keys_->key(at_++);
  if (at_ == keys_->run_end(run_)) {
    ++run_;
    skip_the_others();
  }
  return key;
}

void HeldKeys::release(std::uint64_t polls_made, KeyQueue& keys) {
  while (polls_until_due(polls_made) == 0) keys.push(keys_->take());
}

}  // namespace tervanok
