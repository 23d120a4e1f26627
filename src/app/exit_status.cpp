// What each end of a run means outside it: the exit status, the page's word for it, and the line
// that standard error gets once the display is put back.
#include "app/exit_status.hpp"

#include <array>

namespace tervanok {

namespace {

struct EndMeaning {
  EndReason reason;
  std::string_view name;
  int status;  // for Signalled: added to the signal's number
  std::string_view line;
};

// The one place where an end becomes a status. A key, the "Overflow" report, the script's end
// and a closed window are all ways for a run to be over as it should; the display failing, or
// going away under the program, is not.
constexpr std::array<EndMeaning, 7> MEANINGS = {{
    {EndReason::Stopped, "stopped", 0, ""},
    {EndReason::Overflow, "overflow", 0, ""},
    {EndReason::IllegalFunctionCall, "illegal-function-call", 1,
     "tervanok: this display cannot show the plot (\"Illegal function call\")"},
    {EndReason::InputEnded, "input-ended", 0,
     "tervanok: the keys of --keys have run out; the run ends here"},
    {EndReason::DisplayClosed, "closed", 0, ""},
    {EndReason::DisplayLost, "display-lost", 1,
     "tervanok: the display went away; the run ends here"},
    {EndReason::Signalled, "signalled", 128, ""},
}};

const EndMeaning& meaning(EndReason reason) {
  for (const EndMeaning& entry : MEANINGS) {
    if (entry.reason == reason) return entry;
  }
  return MEANINGS.front();  // every reason has its row; a test checks
}

}  // namespace

int exit_status(const ProgramEnd& end) {
  const int status = meaning(end.reason).status;
  return end.reason == EndReason::Signalled ? status + end.signal : status;
}

std::string_view end_name(EndReason reason) { return meaning(reason).name; }

std::string_view end_line(EndReason reason) { return meaning(reason).line; }

}  // namespace tervanok
