// The terminal front end: the console shown in the terminal that the program was started from.
#pragma once

#include <memory>
#include <string>

#include "console/frontend.hpp"
#include "console/terminal/dot_picture.hpp"

namespace tervanok {

// Takes over the controlling terminal: raw mode, the alternate screen, the cursor hidden. All of
// it is put back by restore(), by the destructor, and before the program dies of any signal.
// Null, with one line in `why`, when there is no terminal to use. Where the pixels are drawn
// coarser than they are, `ranking` says which attribute a cell shows.
// The end signals go into `end_signals` where the program catches them (null: the terminal's own).
std::unique_ptr<Frontend> start_terminal(std::string& why, const AttributeRanking& ranking,
                                         EndSignalNotes* end_signals = nullptr);

}  // namespace tervanok
