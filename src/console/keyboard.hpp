// The key type and the queue of keys typed but not yet taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tervanok {

// One keystroke as the console reports it: one character, or two (NUL and a scan code) for an
// extended key such as an arrow. The empty key means "no key waiting".
class Key {
 public:
  constexpr Key() = default;
  static constexpr Key character(unsigned char code) { return Key(code, 0, 1); }
  static constexpr Key extended(unsigned char scan_code) { return Key(0, scan_code, 2); }

  constexpr bool empty() const { return size_ == 0; }
  constexpr bool is_extended() const { return size_ == 2; }
  constexpr std::size_t size() const { return size_; }
  // The character of a one-byte key, or the scan code of an extended one.
  constexpr unsigned char code() const { return size_ == 2 ? second_ : first_; }
  // The key's bytes as the console's string of one or two characters.
  std::string bytes() const;

  friend constexpr bool operator==(const Key&, const Key&) = default;

 private:
  constexpr Key(unsigned char first, unsigned char second, std::uint8_t size)
      : first_(first), second_(second), size_(size) {}
  unsigned char first_ = 0;
  unsigned char second_ = 0;
  std::uint8_t size_ = 0;
};

// A to Z for a to z; every other key, extended ones included, as it is.
Key to_upper(Key key);

// The code of the key's first character: 0 to 255, and 0 for an extended key.
int char_code(Key key);

// Keys typed ahead that a queue reads one at a time, as they are taken, so that a script of
// millions of keys is never copied into it.
class TypedKeys {
 public:
  virtual bool empty() const = 0;
  // The next key; only when there is one.
  virtual Key next() = 0;

 protected:
  ~TypedKeys() = default;
};

// Keys in the order they were typed. Nothing is ever dropped: a person may type ahead as far as
// they like.
class KeyQueue {
 public:
  void push(Key key);
  // Keys ahead of every key already waiting, in their own order.
  void push_first(const std::vector<Key>& keys);
  // Keys typed ahead, after every key waiting now and before every key pushed later; they must
  // outlive the queue's reading of them.
  void type(TypedKeys& typed) {
    typed_ = &typed;
    ahead_of_typed_ = keys_.size();
  }
  // The oldest key, taken out of the queue; the empty key when none is waiting.
  Key pop();
  bool empty() const { return keys_.empty() && (typed_ == nullptr || typed_->empty()); }
  // How many keys have been pushed and are waiting; the typed ones are not counted.
  std::size_t pushed() const { return keys_.size(); }
  void clear();

 private:
  std::deque<Key> keys_;
  TypedKeys* typed_ = nullptr;
  std::size_t ahead_of_typed_ = 0;  // keys of the deque that come before the typed ones
};

}  // namespace tervanok
