// The key type and the queue of keys typed but not yet taken.
#include "console/keyboard.hpp"

namespace tervanok {

std::string Key::bytes() const {
  std::string out;
  if (size_ >= 1) out.push_back(static_cast<char>(first_));
  if (size_ == 2) out.push_back(static_cast<char>(second_));
  return out;
}

Key to_upper(Key key) {
  if (key.size() == 1 && key.code() >= 'a' && key.code() <= 'z') {
    return Key::character(static_cast<unsigned char>(key.code() - 'a' + 'A'));
  }
  return key;
}

int char_code(Key key) { return key.is_extended() ? 0 : key.code(); }

void KeyQueue::push(Key key) {
  if (!key.empty()) keys_.push_back(key);
}

void KeyQueue::push_first(const std::vector<Key>& keys) {
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    if (key->empty()) continue;
    keys_.push_front(*key);
    if (typed_ != nullptr) ++ahead_of_typed_;
  }
}

Key KeyQueue::pop() {
  if (typed_ != nullptr && ahead_of_typed_ == 0) {
    if (!typed_->empty()) return typed_->next();
    typed_ = nullptr;
  }
  if (keys_.empty()) return Key{};
  const Key key = keys_.front();
  keys_.pop_front();
  if (ahead_of_typed_ > 0) --ahead_of_typed_;
  return key;
}

void KeyQueue::clear() {
  keys_.clear();
  if (typed_ != nullptr) {
    while (!typed_->empty()) typed_->next();
  }
  typed_ = nullptr;
  ahead_of_typed_ = 0;
}

}  // namespace tervanok
