// Keys as text, so that a failed comparison says which key it was.
#pragma once

#include <string>
#include <vector>

#include "console/keyboard.hpp"

namespace tervanok::testing {

inline std::string key_text(Key key) {
  if (key.empty()) return "no key";
  return (key.is_extended() ? "extended " : "character ") + std::to_string(key.code());
}

inline std::string keys_text(const std::vector<Key>& keys) {
  if (keys.empty()) return "no key";
  std::string text;
  for (const Key key : keys) {
    if (!text.empty()) text += ", ";
    text += key_text(key);
  }
  return text;
}

}  // namespace tervanok::testing
