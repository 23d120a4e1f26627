// Text handed to the page in memory of its own.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

namespace tervanok {

// A copy of the text in memory that the page frees; null when there is no room for it.
inline char* page_copy(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

}  // namespace tervanok
