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
    KeyRecord keys;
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

TEST(KeyScript, KeysAfterAStepMarkWaitForThatStep) {
  struct Case {
    const char* script;
    KeyRecord keys;
  };
  const Case cases[] = {
      {R"(f\{0}x)", {ch('f'), {ch('x'), 0}}},
      {R"(ab\{118045}\x20\x00H)",
       {ch('a'), ch('b'), {ch(' '), 118045}, {Key::extended('H'), 118045}}},
      {R"(\{3}a\{3}b\{7}c)", {{ch('a'), 3}, {ch('b'), 3}, {ch('c'), 7}}},
      {R"(\\{3})", {ch('\\'), ch('{'), ch('3'), ch('}')}},  // an escaped backslash marks nothing
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script);
    EXPECT_EQ(script.error, "") << c.script;
    EXPECT_EQ(script.keys, c.keys) << c.script;
  }
}

TEST(KeyScript, AWrittenRecordReadsBackAsTheSameKeysAtTheSamePlaces) {
  // Every byte a key can carry, plain and extended, then keys that polls took.
  KeyRecord keys;
  for (int code = 1; code < 256; ++code) keys.emplace_back(ch(static_cast<unsigned char>(code)));
  for (int code = 0; code < 256; ++code) {
    keys.emplace_back(Key::extended(static_cast<unsigned char>(code)));
  }
  keys.emplace_back(ch(' '), 0);
  keys.emplace_back(ch('\n'), 0);
  keys.emplace_back(Key::extended(59), 118045);
  const std::string text = key_script_text(keys);
  const KeyScript back = parse_key_file(text);
  EXPECT_EQ(back.error, "");
  EXPECT_EQ(back.keys, keys);

  // Readable: the keys the program waited for, then a line for each place.
  EXPECT_EQ(key_script_text({ch('f'), ch('9'), ch('i'), ch('0'), {ch(' '), 32}}),
            "f9i0\n\\{32}\\x20\n");
  EXPECT_EQ(key_script_text({}), "");
  // A lone NUL, which no front end gives, does what an extended key does and is written as one.
  EXPECT_EQ(parse_key_file(key_script_text({ch(0), ch('a')})).keys,
            (KeyRecord{Key::extended(0), ch('a')}));
  // In a file, line ends are not keys; on the command line they are.
  EXPECT_EQ(parse_key_file("f9\r\ni\n\\r\n").keys, (KeyRecord{ch('f'), ch('9'), ch('i'), ch(13)}));
  EXPECT_EQ(parse_key_script("f\n").keys, (KeyRecord{ch('f'), ch('\n')}));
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
      {R"(a\{12)", "'\\{' wants a number of steps and '}', as in \\{120}"},
      {R"(\{}a)", "'\\{' wants a number of steps and '}', as in \\{120}"},
      {R"(\{-1}a)", "'\\{' wants a number of steps and '}', as in \\{120}"},
      {R"(\{1 2}a)", "'\\{' wants a number of steps and '}', as in \\{120}"},
      {R"(\{99999999999999999999}a)", "'\\{' wants a number of steps and '}', as in \\{120}"},
      {R"(\{40}a\{39}b)", "\\{39} comes after \\{40}: the steps must not go back"},
  };
  for (const Case& c : cases) {
    const KeyScript script = parse_key_script(c.script);
    EXPECT_EQ(script.error, c.reason) << c.script;
    EXPECT_TRUE(script.keys.empty()) << c.script;
  }
}

}  // namespace
}  // namespace tervanok
