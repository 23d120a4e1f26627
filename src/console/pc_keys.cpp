// The PC keyboard's codes for its named keys and for Alt with a character.
#include "console/pc_keys.hpp"

#include <array>
#include <cstddef>
#include <string_view>

namespace tervanok {

namespace {

constexpr Key C(unsigned char code) { return Key::character(code); }
constexpr Key X(unsigned char scan_code) { return Key::extended(scan_code); }

// A named key alone, with Shift, with Ctrl and with Alt; in the order of PcKey.
struct Codes {
  Key none, shift, ctrl, alt;
};

constexpr std::array<Codes, 26> CODES = {{
    // Shift changes nothing on the arrows and the editing keys.
    {X(72), X(72), X(141), X(152)},    // Up
    {X(80), X(80), X(145), X(160)},    // Down
    {X(75), X(75), X(115), X(155)},    // Left
    {X(77), X(77), X(116), X(157)},    // Right
    {X(71), X(71), X(119), X(151)},    // Home
    {X(79), X(79), X(117), X(159)},    // End
    {X(73), X(73), X(132), X(153)},    // PgUp
    {X(81), X(81), X(118), X(161)},    // PgDn
    {X(82), X(82), X(146), X(162)},    // Ins
    {X(83), X(83), X(147), X(163)},    // Del
    {X(59), X(84), X(94), X(104)},     // F1
    {X(60), X(85), X(95), X(105)},     // F2
    {X(61), X(86), X(96), X(106)},     // F3
    {X(62), X(87), X(97), X(107)},     // F4
    {X(63), X(88), X(98), X(108)},     // F5
    {X(64), X(89), X(99), X(109)},     // F6
    {X(65), X(90), X(100), X(110)},    // F7
    {X(66), X(91), X(101), X(111)},    // F8
    {X(67), X(92), X(102), X(112)},    // F9
    {X(68), X(93), X(103), X(113)},    // F10
    {X(133), X(135), X(137), X(139)},  // F11
    {X(134), X(136), X(138), X(140)},  // F12
    // These four type a character where they can.
    {C(9), X(15), X(148), X(165)},  // Tab
    {C(13), C(13), C(10), X(28)},   // Enter
    {C(27), C(27), C(27), X(1)},    // Esc
    {C(8), C(8), C(127), X(14)},    // Backspace
}};

}  // namespace

PcKey pc_function_key(int number) {
  return static_cast<PcKey>(static_cast<int>(PcKey::F1) + number - 1);
}

PcModifier pc_modifier(bool shift, bool ctrl, bool alt) {
  if (alt) return PcModifier::Alt;
  if (ctrl) return PcModifier::Ctrl;
  if (shift) return PcModifier::Shift;
  return PcModifier::None;
}

Key pc_key(PcKey key, PcModifier modifier) {
  const Codes& codes = CODES[static_cast<std::size_t>(key)];
  switch (modifier) {
    case PcModifier::Shift:
      return codes.shift;
    case PcModifier::Ctrl:
      return codes.ctrl;
    case PcModifier::Alt:
      return codes.alt;
    case PcModifier::None:
      break;
  }
  return codes.none;
}

Key pc_alt_key(unsigned char c) {
  if (c == ' ') return C(' ');
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  // Shifted symbols are the key that carries them.
  constexpr std::string_view SHIFTED = "!@#$%^&*()_+{}:\"~|<>?";
  constexpr std::string_view UNSHIFTED = "1234567890-=[];'`\\,./";
  const std::size_t shifted = SHIFTED.find(static_cast<char>(c));
  if (shifted != std::string_view::npos) c = static_cast<unsigned char>(UNSHIFTED[shifted]);

  // The letter rows, each a run of scan codes from its first key.
  constexpr std::string_view ROWS[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr unsigned char ROW_START[] = {16, 30, 44};
  for (std::size_t row = 0; row < 3; ++row) {
    const std::size_t at = ROWS[row].find(static_cast<char>(c));
    if (at != std::string_view::npos) return X(static_cast<unsigned char>(ROW_START[row] + at));
  }
  // The digits, '-' and '=' have Alt codes of their own; the other signs, their key's code.
  constexpr std::array<unsigned char, 21> SIGN_CODES = {120, 121, 122, 123, 124, 125, 126,
                                                        127, 128, 129, 130, 131, 26,  27,
                                                        39,  40,  41,  43,  51,  52,  53};
  const std::size_t sign = UNSHIFTED.find(static_cast<char>(c));
  if (sign != std::string_view::npos) return X(SIGN_CODES[sign]);
  return Key();
}

Key pc_ctrl_key(unsigned char c) {
  if (c >= 'a' && c <= 'z') return C(static_cast<unsigned char>(c - 'a' + 1));
  if (c >= 'A' && c <= 'Z') return C(static_cast<unsigned char>(c - 'A' + 1));
  // The keys of the control characters 27 to 31, each without Shift and with it.
  constexpr std::string_view CONTROL_KEYS = "[{\\|]}6^-_";
  const std::size_t control = CONTROL_KEYS.find(static_cast<char>(c));
  if (control != std::string_view::npos) return C(static_cast<unsigned char>(27 + control / 2));
  if (c == '2' || c == '@') return X(3);
  if (c == ' ') return C(' ');
  return Key();
}

Key pc_key_with_character(bool ctrl, bool alt, unsigned char typed, unsigned char us_place) {
  if (ctrl == alt) return Key();
  Key (*const with)(unsigned char) = ctrl ? pc_ctrl_key : pc_alt_key;
  const Key key = typed != 0 ? with(typed) : Key();
  if (!key.empty() || us_place == 0) return key;
  return with(us_place);
}

}  // namespace tervanok
