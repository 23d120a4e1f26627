// The one exception that ends a run; it unwinds to main so that every destructor puts back what
// it changed. What an end means for the exit status is the app's to say.
#pragma once

namespace tervanok {

enum class EndReason {
  Stopped,              // a key during the batches
  Overflow,             // the fatal report "Overflow"
  IllegalFunctionCall,  // the fatal report "Illegal function call"
  InputEnded,           // a wait for a key found that no key will ever come
  DisplayClosed,        // the user closed the display
  DisplayLost,          // the display went away under the program
  Signalled,            // a signal from outside asked the program to end
};

struct ProgramEnd {
  EndReason reason;
  int signal = 0;  // for Signalled: which one
};

}  // namespace tervanok
