// The shortest decimal that reads back as the same single, as the profile log writes it.
#pragma once

#include <string>

namespace tervanok {

// What std::to_chars(first, last, value) writes: the fewest digits that read back as the same
// single (the nearest of them to the value, a tie to the even one), in fixed notation unless the
// scientific one is shorter.
std::string shortest_single(float value);

// The same text found with snprintf and strtof alone, for standard libraries whose to_chars has
// no floating-point overloads (the browser build's). Slower; the result is identical.
std::string shortest_single_by_search(float value);

}  // namespace tervanok
