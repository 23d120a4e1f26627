// The one exception that ends a run; it unwinds to main so that every destructor puts back what
// it changed.
#pragma once

namespace tervanok {

enum class EndReason {
  Stopped,              // a key during the batches
  Overflow,             // the fatal report "Overflow"
  IllegalFunctionCall,  // the fatal report "Illegal function call"
  InputEnded,           // a wait for a key found that no key will ever come
  Closed,               // the user closed the display (the window) while the program ran
  DisplayLost,          // the display went away under the program
  Signalled,            // a signal from outside asked the program to end
};

struct ProgramEnd {
  EndReason reason;
  int status;
};

}  // namespace tervanok
