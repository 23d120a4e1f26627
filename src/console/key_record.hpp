// The keys that reached the program, each with the place that took it: the same list, typed
// again, gives every key to the program at that place once more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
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

// Keys with their places in about a byte a key, so that a script of millions of keys, and a record
// of as many taken, cost little more than their count in bytes: each key's code and whether it is
// extended, and the place once for each run of keys that share it.
class KeyRecord {
 public:
  // A run of keys of one place: those from `from` up to the next run's.
  struct Run {
    std::size_t from;
    std::optional<std::uint64_t> after_polls;
    friend bool operator==(const Run&, const Run&) = default;
  };

  class const_iterator {
   public:
    using value_type = PlacedKey;
    using difference_type = std::ptrdiff_t;
    using reference = PlacedKey;
    using pointer = void;
    using iterator_category = std::input_iterator_tag;
    const_iterator(const KeyRecord& keys, std::size_t at, std::size_t run)
        : keys_(&keys), at_(at), run_(run) {}
    PlacedKey operator*() const { return {keys_->key(at_), keys_->runs_[run_].after_polls}; }
    const_iterator& operator++() {
      ++at_;
      if (run_ + 1 < keys_->runs_.size() && keys_->runs_[run_ + 1].from == at_) ++run_;
      return *this;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.at_ == b.at_;
    }

   private:
    const KeyRecord* keys_;
    std::size_t at_;
    std::size_t run_;
  };
  using iterator = const_iterator;
  using value_type = PlacedKey;

  KeyRecord() = default;
  KeyRecord(std::initializer_list<PlacedKey> keys) {
    for (const PlacedKey& typed : keys) push_back(typed);
  }

  void push_back(const PlacedKey& typed);
  void emplace_back(Key key, std::optional<std::uint64_t> after_polls = std::nullopt) {
    push_back(PlacedKey(key, after_polls));
  }
  void reserve(std::size_t keys) {
    codes_.reserve(keys);
    extended_.reserve(keys);
  }

  std::size_t size() const { return codes_.size(); }
  bool empty() const { return codes_.empty(); }
  Key key(std::size_t at) const {
    const auto code = static_cast<unsigned char>(codes_[at]);
    return extended_[at] ? Key::extended(code) : Key::character(code);
  }
  PlacedKey back() const { return {key(size() - 1), runs_.back().after_polls}; }
  const std::vector<Run>& runs() const { return runs_; }
  // Where the run after `run` begins: the end of the keys for the last.
  std::size_t run_end(std::size_t run) const {
    return run + 1 < runs_.size() ? runs_[run + 1].from : size();
  }

  const_iterator begin() const { return {*this, 0, 0}; }
  const_iterator end() const { return {*this, size(), runs_.size()}; }

  friend bool operator==(const KeyRecord&, const KeyRecord&) = default;

 private:
  std::string codes_;
  std::vector<bool> extended_;
  std::vector<Run> runs_;  // a new one only where the place changes
};

// A reading, in order, of one kind of a record's keys: those with a place, or those without. The
// record must outlive the reading.
class RecordReading {
 public:
  RecordReading(const KeyRecord& keys, bool placed) : keys_(&keys), placed_(placed) {
    skip_the_others();
  }
  bool done() const { return at_ == keys_->size(); }
  // The next key's place; only when there is a next key.
  const std::optional<std::uint64_t>& place() const { return keys_->runs()[run_].after_polls; }
  // The next key, read; only when there is one.
  Key take();

 private:
  void skip_the_others();
  const KeyRecord* keys_;
  bool placed_;
  std::size_t run_ = 0;
  std::size_t at_ = 0;
};

// The keys of a record that have no place, read one at a time as a queue takes them. The record
// must outlive the reading.
class UnplacedKeys final : public TypedKeys {
 public:
  explicit UnplacedKeys(const KeyRecord& keys) : keys_(keys, false) {}
  bool empty() const override { return keys_.done(); }
  Key next() override { return keys_.take(); }

 private:
  RecordReading keys_;
};

// Keys typed with a place, held back until the polls have come that far. A key waiting before
// the batches stops the run at their first poll, so a key that stopped it later must not be in
// the queue before its own poll.
class HeldKeys {
 public:
  // Holds the record's keys that have a place until that many polls have been made, reading them
  // as they come due. Their places must not go down from key to key, as those of a script and of
  // a record of the keys taken do not; the record must outlive the holding.
  void hold(const KeyRecord& keys) { keys_.emplace(keys, true); }
  // Moves every key whose place `polls_made` has reached into the queue.
  void release(std::uint64_t polls_made, KeyQueue& keys);
  // How many polls from polls_made on come before the first at which a key is due.
  std::uint64_t polls_until_due(std::uint64_t polls_made) const {
    if (!keys_ || keys_->done()) return UINT64_MAX;
    const std::uint64_t due = *keys_->place();
    return due > polls_made ? due - polls_made : 0;
  }

 private:
  std::optional<RecordReading> keys_;
};

}  // namespace tervanok
