// The console's clock: the steady clock, whose reads the batches make many of.
#pragma once

#include <chrono>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace tervanok {

// The steady clock's time points and durations, read natively as it reads them. On the page the
// library's read goes from the program to the page's script and back twice, once through a
// wrapper that catches exceptions for it, only to ask the browser's monotonic clock; this asks it
// at once. Both count from the same moment, so their time points may be mixed.
//
// Not noexcept on purpose: on the page a noexcept function must catch what its callee might
// throw, and that catch would send every read through the same wrapper again.
struct Clock {
  using duration = std::chrono::steady_clock::duration;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::steady_clock::time_point;
  static constexpr bool is_steady = true;

  static time_point now() {
#ifdef __EMSCRIPTEN__
    return time_point(std::chrono::duration_cast<duration>(
        std::chrono::duration<double, std::milli>(emscripten_get_now())));
#else
    return std::chrono::steady_clock::now();
#endif
  }
};

}  // namespace tervanok
