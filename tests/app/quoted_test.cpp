// Outside text in a message: nothing a terminal would act on reaches it raw.
#include "app/quoted.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tervanok {
namespace {

TEST(Quoted, EveryByteATerminalWouldObeyIsShownEscaped) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"", "''"},
      {"plot.png", "'plot.png'"},
      {"a\\b", "'a\\\\b'"},
      {"F9\x1b[?1049h", "'F9\\e[?1049h'"},
      {"\r\t\b\n", "'\\r\\t\\b\\x0A'"},
      {std::string("0\0x", 3), "'0\\x00x'"},
      {"\x7f", "'\\x7F'"},
      // C1 controls, as UTF-8 and as the lone bytes of an 8-bit terminal.
      {"\xc2\x9b"
       "2J",
       "'\\xC2\\x9B2J'"},
      {"\x9b"
       "2J",
       "'\\x9B2J'"},
      {"\xef\xbb\xbfstep", "'\\xEF\\xBB\\xBFstep'"},
      {"st\xef\xbb\xbf"
       "ep",
       "'st\\xEF\\xBB\\xBFep'"},
      // Not UTF-8: cut short, overlong, a surrogate, past U+10FFFF, a byte no character starts.
      {"\xe2\x82", "'\\xE2\\x82'"},
      {"\xc0\xaf", "'\\xC0\\xAF'"},
      {"\xed\xa0\x80", "'\\xED\\xA0\\x80'"},
      {"\xf4\x90\x80\x80", "'\\xF4\\x90\\x80\\x80'"},
      {"\xff", "'\\xFF'"},
      // Characters stay themselves.
      {"K\xc2\xb7steps \xc3\xa9t\xc3\xa9 \xf0\x9f\x94\xa5",
       "'K\xc2\xb7steps \xc3\xa9t\xc3\xa9 \xf0\x9f\x94\xa5'"},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted_input(c.text), c.shown) << c.shown;
  // A line of ours keeps its backslashes; only what a terminal would act on is escaped.
  EXPECT_EQ(printable_line("tervanok: \\{3} \x1b]0;x\x07"), "tervanok: \\{3} \\e]0;x\\x07");
}

}  // namespace
}  // namespace tervanok
