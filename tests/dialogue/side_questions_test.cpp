// The side questions and the digit keys, over every state of the prompt line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/dialogue.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

using testing::row_text;
using testing::run_to_end;
using testing::TestFrontend;

// Feeds scripted keys to the side questions and to the digit reader, then checks the prompt row,
// the bells and the run state they leave. Each case presses all its keys before the question is
// asked, so the code under test finds them waiting and never blocks. When the keys run out first,
// a ProgramEnd with InputEnded is thrown, which is how a case stops halfway and shows the state at
// that point. A fresh console for each case starts the bell count at zero.
const Key ESC = Key::character(27);
const Key ENTER = Key::character(13);
const Key SPACE = Key::character(' ');
const Key UP = Key::extended(72);
const Key F1 = Key::extended(59);
Key ch(char c) { return Key::character(static_cast<unsigned char>(c)); }

const std::string LEFT_QUESTION = "Left Side  (I)nsulated  or  (F)ixed  ?";
const std::string LEFT_PROMPT = "Press key for left fixed temperature ...";
const std::string RIGHT_QUESTION = "Right Side  (I)nsulated  or  (F)ixed  ?";
const std::string RIGHT_PROMPT = "Press key for right fixed temperature ...";

// No digit gives a negative temperature, so this tells a face that was never set from one set to 0
// by the key '0'.
constexpr float UNTOUCHED = -1.0f;

// A side whose question got no answer is expected as Fixed with its temperature untouched.
struct SideCase {
  const char* name;
  std::vector<Key> keys;
  bool done;            // the questions were all answered (else the keys ran out)
  std::string showing;  // what row 22 shows from column 15
  int bells;
  SideMode left, right;
  float left_temp, right_temp;  // in both temp and next_temp of the face
};

// The wrong keys sit close to the right ones: '/' and ':' are the neighbours of '0' and '9' in
// ASCII, and Key::extended('F') must not pass for the letter. Each wrong key rings once: in the
// last case '/', ':' and 'F' make three bells before '8' sets 800.
const SideCase CASES[] = {
    {"BothInsulated",
     {ch('i'), ch('I')},
     true,
     RIGHT_QUESTION,
     0,
     SideMode::Insulated,
     SideMode::Insulated,
     UNTOUCHED,
     UNTOUCHED},
    {"FixedThenInsulated",
     {ch('F'), ch('7'), ch('i')},
     true,
     RIGHT_QUESTION,
     0,
     SideMode::Fixed,
     SideMode::Insulated,
     700,
     UNTOUCHED},
    {"TypedAhead",
     {ch('f'), ch('5'), ch('i')},
     true,
     RIGHT_QUESTION,
     0,
     SideMode::Fixed,
     SideMode::Insulated,
     500,
     UNTOUCHED},
    {"BothFixedAtTheEndsOfTheDigits",
     {ch('f'), ch('0'), ch('f'), ch('9')},
     true,
     RIGHT_PROMPT,
     0,
     SideMode::Fixed,
     SideMode::Fixed,
     0,
     900},
    {"InsulatedThenFixed",
     {ch('I'), ch('F'), ch('3')},
     true,
     RIGHT_PROMPT,
     0,
     SideMode::Insulated,
     SideMode::Fixed,
     UNTOUCHED,
     300},
    {"WrongKeysAtTheLeftQuestion",
     {ch('x'), ch('5'), SPACE, ENTER, ESC, UP, F1, Key::extended('F')},
     false,
     LEFT_QUESTION,
     8,
     SideMode::Fixed,
     SideMode::Fixed,
     UNTOUCHED,
     UNTOUCHED},
    {"WrongKeysAtTheLeftPrompt",
     {ch('f'), ch('/'), ch(':'), ch('a'), SPACE, ENTER, UP},
     false,
     LEFT_PROMPT,
     6,
     SideMode::Fixed,
     SideMode::Fixed,
     UNTOUCHED,
     UNTOUCHED},
    {"WrongKeysAtTheRightQuestion",
     {ch('i'), ch('x'), ch('0'), F1},
     false,
     RIGHT_QUESTION,
     3,
     SideMode::Insulated,
     SideMode::Fixed,
     UNTOUCHED,
     UNTOUCHED},
    {"WrongKeysAtTheRightPrompt",
     {ch('i'), ch('f'), ch('/'), ch(':'), ch('F'), ch('8')},
     true,
     RIGHT_PROMPT,
     3,
     SideMode::Insulated,
     SideMode::Fixed,
     UNTOUCHED,
     800},
};

TEST(SideQuestions, FollowTheirStatesOnTheRightKeysAndRingAtAnyOther) {
  for (const SideCase& c : CASES) {
    TestFrontend frontend;
    Console console(frontend);
    show_title_screen(console);
    // A copy from before the questions; every row but 22 has to look the same afterwards.
    const Screen title = console.screen();
    RunState state;
    state.temp.fill(UNTOUCHED);
    state.next_temp.fill(UNTOUCHED);
    for (const Key key : c.keys) console.press_key(key);

    bool done = false;
    // done stays false when the exception cuts the questions short, and the checks below then look
    // at the half-answered state.
    try {
      ask_side_modes(console, state);
      done = true;
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.reason, EndReason::InputEnded) << c.name;
    }
    EXPECT_EQ(done, c.done) << c.name;
    // The whole row of 80 is compared: 14 blanks, the text from column 15, and blanks to the end,
    // so remains of a longer earlier prompt would show.
    EXPECT_EQ(row_text(console.screen(), 22),
              std::string(14, ' ') + c.showing + std::string(66 - c.showing.size(), ' '))
        << c.name;
    EXPECT_EQ(console.bells(), c.bells) << c.name;
    EXPECT_EQ(state.left_mode, c.left) << c.name;
    EXPECT_EQ(state.right_mode, c.right) << c.name;
    // Index 0 is the left face and 101 the right. A fixed temperature has to be in both arrays,
    // while the cells 1 to 100 between them stay as they were.
    EXPECT_EQ(state.temp[0], c.left_temp) << c.name;
    EXPECT_EQ(state.next_temp[0], c.left_temp) << c.name;
    EXPECT_EQ(state.temp[101], c.right_temp) << c.name;
    EXPECT_EQ(state.next_temp[101], c.right_temp) << c.name;
    for (std::size_t i = 1; i <= 100; ++i) ASSERT_EQ(state.temp[i], UNTOUCHED) << c.name;
    for (int row = 1; row <= Screen::ROWS; ++row) {
      if (row == 22) continue;
      EXPECT_EQ(row_text(console.screen(), row), row_text(title, row)) << c.name << " row " << row;
    }
    if (done) {
      EXPECT_EQ(console.screen().viewport_top(), 22);
      EXPECT_EQ(console.screen().viewport_bottom(), 22);
    }
  }
}

// Every code is followed by a '4', so a refused key still lets the call return, with 400 and one
// bell. '7' gives 700 and no bell. The code of '4' itself also gives 400, and only the bell count
// tells it from a refused key.
TEST(ReadDigitTemperature, TakesExactlyTheTenDigits) {
  for (int code = 0; code < 256; ++code) {
    TestFrontend frontend;
    Console console(frontend);
    console.press_key(Key::character(static_cast<unsigned char>(code)));
    console.press_key(Key::character('4'));
    const bool digit = code >= '0' && code <= '9';
    EXPECT_EQ(read_digit_temperature(console), digit ? 100.0f * float(code - '0') : 400.0f) << code;
    EXPECT_EQ(console.bells(), digit ? 0 : 1) << code;
  }
  TestFrontend frontend;
  Console console(frontend);
  console.press_key(Key::extended('5'));  // an extended key's code is 0, whatever its scan code
  console.press_key(Key::character('9'));
  EXPECT_EQ(read_digit_temperature(console), 900.0f);
  EXPECT_EQ(console.bells(), 1);
}

}  // namespace
}  // namespace tervanok
