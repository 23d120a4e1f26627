// The shortest decimal that reads back as the same single, as the profile log writes it.
#pragma once

#include <cstddef>
#include <string>

namespace tervanok {

// What std::to_chars(first, last, value) writes: the fewest digits that read back as the same
// single (the nearest of them to the value, or the one above when only it reads back), in fixed
// notation unless the scientific one is shorter; a whole number in fixed notation exactly.
std::string shortest_single(float value);

// The same text written at `out`, which has room for SHORTEST_SINGLE_MAX characters; returns the
// end of what was written (no terminating NUL).
inline constexpr std::size_t SHORTEST_SINGLE_MAX = 32;
char* write_shortest_single(char* out, float value);

// The same text worked out in integers alone, which write_shortest_single takes where the standard
// library has no to_chars for floats (the page's libc++), and the tests check against to_chars.
char* write_shortest_single_in_integers(char* out, float value);

}  // namespace tervanok
