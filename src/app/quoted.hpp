// Outside text (an argument, a file's content, a file name) as a message repeats it, so that no
// message can move the cursor, change the screen or hide part of what it quotes.
#pragma once

#include <string>
#include <string_view>

namespace tervanok {

// `text` in single quotes, every byte that a terminal would act on or could not show written as
// an escape that --keys reads back: \e \r \t \b and \xHH for the other controls (C1's and DEL
// among them), a byte-order mark and each byte that is not UTF-8; \\ for a backslash. Any other
// UTF-8 character stays as it is.
std::string quoted_input(std::string_view text);

// A whole line of ours with the same escapes, a backslash kept as it is: for the last moment
// before standard error, where a reason from a library may carry outside text that no one quoted.
std::string printable_line(std::string_view line);

}  // namespace tervanok
