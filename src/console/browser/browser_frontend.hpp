// The browser's front end: the screen on the page's canvas, keys from its keyboard events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/frontend.hpp"

namespace tervanok {

// Talks to the page's script (page.js) and nothing else: the page queues the keys it turns out of
// keyboard events, draws the pictures it is handed and sounds the bell.
//
// The page runs on the browser's one thread, so its events arrive only while the program sleeps
// (ASYNCIFY). The waits sleep in short slices; the batches, which never wait, give the browser a
// turn each time the console asks for keys, every few hundredths of a second, so that it paints
// the traces and hears a key.
class BrowserFrontend final : public Frontend {
 public:
  bool can_show_graphics() const override { return true; }
  void show(const Screen& screen) override;
  InputReport take_keys(KeyQueue& keys) override;
  InputReport wait_for_input(KeyQueue& keys, Clock::time_point deadline) override;
  // How long the batches may keep the browser from painting and hearing keys. A turn lets the
  // browser paint a frame, several milliseconds of the page's one thread on a busy machine; every
  // 50 ms it still paints 20 times a second and hears a key within a twentieth of one.
  Clock::duration input_interval() const override { return std::chrono::milliseconds(50); }
  void sound_bell() override;
  // The page keeps the last picture so that it can still be saved; nothing else was changed, but
  // the last status line is handed over.
  void restore() override;
  void show_status(std::string_view line) override;
  void show_around(const AroundPicture& around) override;
  HoldChoice hold(std::string_view line) override;
  int asked_pace() override;

 private:
  void move_page_keys(KeyQueue& keys);
  // The status line to the page, if it changed since the page was last told: before the browser
  // runs, and at the end.
  void hand_over_status();
  // The canvas's bytes of a picture of `size` bytes, as the program's memory holds them for the
  // page.
  std::uint8_t* canvas_bytes(std::size_t size);

  std::uint64_t shown_revision_ = ~std::uint64_t{0};
  // The browser ran just before the program started, while it loaded the program: its first turn
  // is due a frame's time after the start, as any other.
  Clock::time_point last_turn_ = Clock::now();
  // Whether the page's script may have run since the pace was last asked for; before the first
  // ask it may have, while the program loaded.
  bool page_has_run_ = true;
  std::unique_ptr<std::uint8_t[]> rgba_;
  // What the page was last told to draw around the picture: it is told again only of a change.
  std::string around_;
  // The status line as the program last gave it, and whether the page has yet to be told of it.
  std::string status_;
  bool status_due_ = false;
  std::size_t rgba_size_ = 0;
};

}  // namespace tervanok
