// Text handed to the page in memory of its own.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

namespace tervanok {

// The text that `make` gives, copied to memory that the page frees; null when there is no room
// for it. Nothing thrown gets out to the page's script that asked for it.
template <typename Make>
char* page_text(const Make& make) noexcept {
  try {
    const std::string text = make();
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace tervanok
