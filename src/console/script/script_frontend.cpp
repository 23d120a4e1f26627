// The front end of a scripted run: no display and no keyboard; keys come only from the script.
#include "console/script/script_frontend.hpp"

#include <poll.h>

#include <ctime>
#include <thread>

#include "console/end_signals.hpp"

namespace tervanok {

InputReport ScriptFrontend::signalled() const {
  if (end_signals_ != nullptr && end_signals_->first != 0) {
    return {InputEvent::Signalled, end_signals_->first};
  }
  return {};
}

InputReport ScriptFrontend::wait_for_input(KeyQueue& keys, Clock::time_point deadline) {
  if (const InputReport ended = signalled(); ended.ends_run()) return ended;
  if (!keys.empty()) return {InputEvent::Arrived};
  if (deadline == Clock::time_point::max()) return {InputEvent::InputEnded};
  // A paced run still keeps its pace without a keyboard, and a signal cuts its wait short.
  if (end_signals_ == nullptr || end_signals_->readable < 0) {
    std::this_thread::sleep_until(deadline);
    return {InputEvent::TimedOut};
  }
  for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now).count();
    const timespec wait{static_cast<time_t>(left / 1000000000),
                        static_cast<long>(left % 1000000000)};
    pollfd wake{end_signals_->readable, POLLIN, 0};
    ::ppoll(&wake, 1, &wait, nullptr);
    if (const InputReport ended = signalled(); ended.ends_run()) return ended;
  }
  return {InputEvent::TimedOut};
}

}  // namespace tervanok
