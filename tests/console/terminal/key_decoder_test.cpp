// The key decoder: byte sequences, as terminals send them, and the keys they are.
#include "console/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tervanok {
namespace {

using std::chrono::milliseconds;

Key C(unsigned char code) { return Key::character(code); }
Key X(unsigned char scan_code) { return Key::extended(scan_code); }

struct Read {
  int at_ms;
  std::string bytes;
};

struct Case {
  const char* what;
  std::vector<Read> reads;
  int idle_at_ms;  // the last moment the decoder hears of, with nothing more arriving
  std::vector<Key> keys;
};

// Decodes the reads in order and gives back every key that came out.
std::vector<Key> decode(const std::vector<Read>& reads, int idle_at_ms) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (const Read& read : reads) decoder.feed(read.bytes, milliseconds(read.at_ms), keys);
  decoder.idle(milliseconds(idle_at_ms), keys);
  return keys;
}

std::string describe(const std::vector<Key>& keys) {
  std::string text;
  for (const Key key : keys) {
    text += key.is_extended() ? "X" : "C";
    text += std::to_string(key.code()) + " ";
  }
  return text;
}

const std::vector<Case> CASES = {
    {"printable characters", {{0, "aZ5~ "}}, 0, {C('a'), C('Z'), C('5'), C('~'), C(' ')}},
    {"Enter and Ctrl+J", {{0, "\r\n"}}, 0, {C(13), C(10)}},
    {"Backspace as DEL and as BS", {{0, "\x7f\x08"}}, 0, {C(8), C(8)}},
    {"Tab", {{0, "\t"}}, 0, {C(9)}},
    {"Ctrl+A, Ctrl+C, Ctrl+Z", {{0, "\x01\x03\x1a"}}, 0, {C(1), C(3), C(26)}},
    {"Ctrl+@ as the PC gives it", {{0, std::string(1, '\0')}}, 0, {X(3)}},
    {"a key held down repeats", {{0, "000"}, {30, "0"}}, 30, {C('0'), C('0'), C('0'), C('0')}},
    {"UTF-8 character with a console code", {{0, "\xc3\xa9"}}, 0, {C(130)}},
    {"UTF-8 character without one", {{0, "\xe2\x82\xac"}}, 0, {X(0)}},
    {"a byte that is no UTF-8",
     {{0,
       "\xff"
       "a"}},
     0,
     {X(0), C('a')}},
    {"a broken UTF-8 character",
     {{0,
       "\xc3"
       "a"}},
     0,
     {X(0), C('a')}},

    {"lone Esc before its wait is over", {{0, "\x1b"}}, 40, {}},
    {"lone Esc after its wait", {{0, "\x1b"}}, 50, {C(27)}},
    {"Esc, then a key long after", {{0, "\x1b"}, {100, "a"}}, 100, {C(27), C('a')}},
    {"Esc, then a sequence long after", {{0, "\x1b"}, {80, "[A"}}, 80, {C(27), C('['), C('A')}},
    {"two Escs at once", {{0, "\x1b\x1b"}}, 60, {C(27), C(27)}},
    {"Esc cut short by nothing: Esc [", {{0, "\x1b["}}, 60, {X(26)}},
    {"an unfinished sequence", {{0, "\x1b[1;"}}, 60, {X(0)}},

    {"Alt+letters",
     {{0,
       "\x1bq\x1b"
       "a\x1bM"}},
     0,
     {X(16), X(30), X(50)}},
    {"Alt+digits and signs",
     {{0,
       "\x1b"
       "1\x1b"
       "0\x1b-\x1b="}},
     0,
     {X(120), X(129), X(130), X(131)}},
    {"Alt+Backspace and Alt+Enter", {{0, "\x1b\x7f\x1b\r"}}, 0, {X(14), X(28)}},

    {"arrows, CSI", {{0, "\x1b[A\x1b[B\x1b[D\x1b[C"}}, 0, {X(72), X(80), X(75), X(77)}},
    {"arrows, SS3", {{0, "\x1bOA\x1bOB\x1bOD\x1bOC"}}, 0, {X(72), X(80), X(75), X(77)}},
    {"Home and End, CSI and SS3",
     {{0, "\x1b[H\x1b[F\x1bOH\x1bOF"}},
     0,
     {X(71), X(79), X(71), X(79)}},
    {"Home and End, CSI n ~",
     {{0, "\x1b[1~\x1b[4~\x1b[7~\x1b[8~"}},
     0,
     {X(71), X(79), X(71), X(79)}},
    {"Ins, Del, PgUp, PgDn",
     {{0, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}},
     0,
     {X(82), X(83), X(73), X(81)}},
    {"F1 to F4, SS3", {{0, "\x1bOP\x1bOQ\x1bOR\x1bOS"}}, 0, {X(59), X(60), X(61), X(62)}},
    {"F1 to F4, CSI n ~",
     {{0, "\x1b[11~\x1b[12~\x1b[13~\x1b[14~"}},
     0,
     {X(59), X(60), X(61), X(62)}},
    {"F5 to F12",
     {{0, "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"}},
     0,
     {X(63), X(64), X(65), X(66), X(67), X(68), X(133), X(134)}},
    {"F1 and F5, Linux console", {{0, "\x1b[[A\x1b[[E"}}, 0, {X(59), X(63)}},
    {"keypad in application mode", {{0, "\x1bOp\x1bOy\x1bOM"}}, 0, {C('0'), C('9'), C(13)}},
    {"Shift+Tab", {{0, "\x1b[Z"}}, 0, {X(15)}},

    {"Ctrl+arrows",
     {{0, "\x1b[1;5D\x1b[1;5C\x1b[1;5A\x1b[1;5B"}},
     0,
     {X(115), X(116), X(141), X(145)}},
    {"Ctrl+Home, End, PgUp, PgDn",
     {{0, "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~"}},
     0,
     {X(119), X(117), X(132), X(118)}},
    {"Alt+arrows, and Alt by a leading Esc",
     {{0, "\x1b[1;3A\x1b\x1b[A\x1b\x1bOD"}},
     0,
     {X(152), X(152), X(155)}},
    {"Shift+arrow is the arrow", {{0, "\x1b[1;2A"}}, 0, {X(72)}},
    {"Shift, Ctrl and Alt with F1",
     {{0, "\x1b[1;2P\x1b[1;5P\x1b[1;3P"}},
     0,
     {X(84), X(94), X(104)}},
    {"Shift+F5 and Ctrl+F12", {{0, "\x1b[15;2~\x1b[24;5~"}}, 0, {X(88), X(138)}},
    {"rxvt's own modifiers",
     {{0, "\x1b[2$\x1b[5^\x1bOd\x1b[a"}},
     0,
     {X(82), X(132), X(115), X(72)}},

    {"a sequence split across reads", {{0, "\x1b["}, {5, "1;5"}, {9, "D"}}, 9, {X(115)}},
    {"Esc, then the rest in time", {{0, "\x1b"}, {10, "[A"}}, 10, {X(72)}},
    {"UTF-8 split across reads", {{0, "\xc3"}, {3, "\xa9"}}, 3, {C(130)}},

    {"unknown sequence, one key", {{0, "\x1b[99~a"}}, 0, {X(0), C('a')}},
    {"unknown final byte", {{0, "\x1b[1;5X\x1bOz"}}, 0, {X(0), X(0)}},
    {"a sequence broken by a control byte", {{0, "\x1b[1\x03"}}, 0, {X(0), C(3)}},
    {"terminal replies are no keys", {{0, "x\x1b[?64;4c\x1b[0ny"}}, 0, {C('x'), C('y')}},
    {"a graphics reply split across reads is no key",
     {{0, "a\x1b_"}, {5, "Gi=31;OK\x1b"}, {9, "\\b"}},
     9,
     {C('a'), C('b')}},
    {"Alt+_ on its own is still a key", {{0, "\x1b_"}}, 60, {X(130)}},
};

TEST(KeyDecoder, BytesBecomeKeys) {
  for (const Case& c : CASES) {
    EXPECT_EQ(describe(decode(c.reads, c.idle_at_ms)), describe(c.keys)) << c.what;
  }
}

TEST(KeyDecoder, NotesWhatTheTerminalSaysOfItself) {
  struct Reply {
    const char* bytes;
    bool attributes;
    bool sixel;
    bool status;
    bool kitty;
    std::optional<bool> autowrap = std::nullopt;
    std::optional<bool> cursor_visible = std::nullopt;
  };
  for (const Reply& r : {
           Reply{"\x1b[?62;4;6c\x1b[0n", true, true, true, false},
           Reply{"\x1b[?1;2c", true, false, false, false},
           Reply{"\x1b[?64;1;24c\x1b[0n", true, false, true, false},
           Reply{"\x1b[0n", false, false, true, false},
           Reply{"\x1b_Gi=31;OK\x1b\\\x1b[?62;22c\x1b[0n", true, false, true, true},
           Reply{"\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62c\x1b[0n", true, false, true, false},
           Reply{"\x1b_Gi=7;OK\x1b\\", false, false, false, false},
           // Mode reports: set, reset, for good, and a mode the terminal does not know.
           Reply{"\x1b[?7;1$y\x1b[?25;2$y\x1b[0n", false, false, true, false, true, false},
           Reply{"\x1b[?7;4$y\x1b[?25;3$y", false, false, false, false, false, true},
           Reply{"\x1b[?7;0$y\x1b[?25;0$y\x1b[0n", false, false, true, false},
       }) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.feed(r.bytes, milliseconds(0), keys);
    EXPECT_TRUE(keys.empty()) << r.bytes + 1;
    EXPECT_EQ(decoder.replies().attributes, r.attributes) << r.bytes + 1;
    EXPECT_EQ(decoder.replies().sixel, r.sixel) << r.bytes + 1;
    EXPECT_EQ(decoder.replies().status, r.status) << r.bytes + 1;
    EXPECT_EQ(decoder.replies().kitty, r.kitty) << r.bytes + 1;
    EXPECT_EQ(decoder.replies().autowrap, r.autowrap) << r.bytes + 1;
    EXPECT_EQ(decoder.replies().cursor_visible, r.cursor_visible) << r.bytes + 1;
  }
}

// The mouse gives the program no key: a press of the left button is a click at its cell, and
// every other report (a release, another button, the wheel, a motion) is dropped, in either form,
// however the bytes come.
TEST(KeyDecoder, MouseReportsAreClicksNeverKeys) {
  struct Report {
    const char* what;
    std::vector<std::string> reads;
    std::string typed;  // the keys that come of them
    std::vector<MouseClick> clicks;
  };
  const Report cases[] = {
      {"SGR press and release", {"a\x1b[<0;12;24Mb\x1b[<0;12;24mc"}, "abc", {{23, 11}}},
      {"SGR with Shift, the right button, the wheel, a drag",
       {"\x1b[<4;1;1M\x1b[<2;5;5M\x1b[<64;5;5M\x1b[<32;6;5M"},
       "",
       {{0, 0}}},
      {"SGR split across reads", {"\x1b[<0;7", "9;3M"}, "", {{2, 78}}},
      {"the older form: press, then release", {"\x1b[M !#\x1b[M#!#x"}, "x", {{2, 0}}},
  };
  for (const Report& c : cases) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (const std::string& bytes : c.reads) decoder.feed(bytes, milliseconds(0), keys);
    std::string typed;
    for (const Key key : keys) typed += static_cast<char>(key.code());
    EXPECT_EQ(typed, c.typed) << c.what;
    EXPECT_EQ(decoder.take_clicks(), c.clicks) << c.what;
    EXPECT_TRUE(decoder.take_clicks().empty()) << c.what;
  }
}

TEST(KeyDecoder, SaysWhenAWaitingEscBecomesAKey) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  EXPECT_FALSE(decoder.deadline().has_value());
  decoder.feed("\x1b", milliseconds(10), keys);
  EXPECT_EQ(decoder.deadline(), milliseconds(10) + KeyDecoder::ESC_WAIT);
  decoder.idle(*decoder.deadline(), keys);
  EXPECT_EQ(describe(keys), "C27 ");
  EXPECT_FALSE(decoder.deadline().has_value());
}

}  // namespace
}  // namespace tervanok
