// Turns the bytes that a terminal sends into the console's keys: pure, with the time passed in.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/keyboard.hpp"

namespace tervanok {

// What the terminal has said of itself in answer to the questions asked at start.
struct TerminalReplies {
  bool attributes = false;  // a primary device attributes reply has come
  bool sixel = false;       // and it listed attribute 4, sixel graphics
  bool kitty = false;       // the kitty graphics protocol answered its query with OK
  bool status = false;      // a device status report has come
  // Whether autowrap and the cursor were on, where the terminal answered the mode request
  // (DECRQM) for them with a set or a reset.
  std::optional<bool> autowrap;
  std::optional<bool> cursor_visible;
};

// A press of the left mouse button, where the terminal reports the mouse: its cell, from 0.
struct MouseClick {
  int row = 0;
  int column = 0;
  friend bool operator==(const MouseClick&, const MouseClick&) = default;
};

// Bytes go in as they arrive and keys come out in order, through the keys table of the design:
// a sequence split across reads is put together again, an Esc with nothing after it for ESC_WAIT
// is the Esc key, and a sequence that no table names is one extended key with scan code 0.
// Replies to the start-up questions are noted, never given out as keys; so is any application
// program command (Esc _ G ... Esc \), which is how the kitty graphics protocol answers. Mouse
// reports (SGR's Esc [ < b ; x ; y M and m, and the older Esc [ M and three bytes) are never keys:
// a press of the left button is kept as a click, the rest dropped.
class KeyDecoder {
 public:
  using Millis = std::chrono::milliseconds;
  static constexpr Millis ESC_WAIT{50};

  // The bytes that arrived at `now`; the keys they complete are appended to `keys`.
  void feed(std::string_view bytes, Millis now, std::vector<Key>& keys);
  // Nothing more has come by `now`: bytes that have waited ESC_WAIT become keys as they stand.
  void idle(Millis now, std::vector<Key>& keys);
  // When idle() could next turn waiting bytes into keys; none when no byte waits.
  std::optional<Millis> deadline() const;
  const TerminalReplies& replies() const { return replies_; }
  // The clicks reported since the last call, in order.
  std::vector<MouseClick> take_clicks() { return std::exchange(clicks_, {}); }

 private:
  void decode(std::vector<Key>& keys, bool timed_out);

  std::string pending_;
  Millis last_arrival_{0};
  TerminalReplies replies_;
  std::vector<MouseClick> clicks_;
};

}  // namespace tervanok
