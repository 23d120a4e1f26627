// The keys of --keys and their escapes.
#include "app/key_script.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tervanok {
namespace {

Key ch(unsigned char c) { return Key::character(c); }

TEST(KeyScript, TurnsCharactersAndEscapesIntoKeys) {
  struct Case {
    const char* script;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"", {}},
      {"f9i", {ch('f'), ch('9'), ch('i')}},
      {R"(\\\e\r\t\b)", {ch('\\'), ch(27), ch(13), ch(9), ch(8)}},
      {R"(\x41\x7e\xFF\x1b)", {ch('A'), ch('~'), ch(255), ch(27)}},
      {R"(\x00H)", {Key::extended('H')}},
      {R"(\x00\x3b)", {Key::extended(59)}},
      {R"(a\x00\\b)", {ch('a'), Key::extended('\\'), ch('b')}},
      {R"(\x00\x00)", {Key::extended(0)}},
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script);
    EXPECT_EQ(script.error, "") << c.script;
    EXPECT_EQ(script.keys, c.keys) << c.script;
  }
}

TEST(KeyScript, RefusesMalformedEscapesWithAReason) {
  struct Case {
    const char* script;
    const char* reason;
  };
  const Case cases[] = {
      {R"(ab\)", "a lone '\\' at the end"},
      {R"(\q)", "unknown escape '\\q'"},
      {R"(\n)", "unknown escape '\\n'"},
      {R"(\x4)", "'\\x' wants two hexadecimal digits, as in \\x1b"},
      {R"(\xg0)", "'\\x' wants two hexadecimal digits, as in \\x1b"},
      {R"(\x)", "'\\x' wants two hexadecimal digits, as in \\x1b"},
      {R"(\x00)", "'\\x00' must be followed by a scan code"},
      {R"(\x00\z)", "unknown escape '\\z'"},
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script);
    EXPECT_EQ(script.error, c.reason) << c.script;
    EXPECT_TRUE(script.keys.empty()) << c.script;
  }
}

}  // namespace
}  // namespace tervanok
