// The front end of a scripted run: no display and no keyboard; keys come only from the script.
#include "console/script/script_frontend.hpp"

#include <thread>

namespace tervanok {

InputReport ScriptFrontend::wait_for_input(KeyQueue& keys, Clock::time_point deadline) {
  if (!keys.empty()) return {InputEvent::Arrived};
  if (deadline == Clock::time_point::max()) return {InputEvent::InputEnded};
  // A paced run still keeps its pace without a keyboard.
  std::this_thread::sleep_until(deadline);
  return {InputEvent::TimedOut};
}

}  // namespace tervanok
