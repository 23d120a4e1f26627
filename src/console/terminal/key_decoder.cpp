// Turns the bytes that a terminal sends into the console's keys: pure, with the time passed in.
#include "console/terminal/key_decoder.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "console/pc_keys.hpp"
#include "console/terminal/code_page.hpp"

namespace tervanok {

namespace {

constexpr unsigned char ESC = 0x1B;
// Longer than any key or reply a terminal sends; past it, the bytes are one unknown key.
constexpr std::size_t LONGEST_SEQUENCE = 128;

const Key UNKNOWN = Key::extended(0);

// A key that terminals send as a sequence; none for a sequence that names no key.
using Named = std::optional<PcKey>;

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

// xterm's modifier parameter: one more than the sum of shift 1, alt 2, ctrl 4 and meta 8.
Modifiers from_parameter(int parameter) {
  Modifiers mods;
  if (parameter < 2) return mods;
  const int bits = parameter - 1;
  mods.shift = (bits & 1) != 0;
  mods.alt = (bits & (2 | 8)) != 0;
  mods.ctrl = (bits & 4) != 0;
  return mods;
}

Key named_key(Named named, Modifiers mods) {
  if (!named) return UNKNOWN;
  return pc_key(*named, pc_modifier(mods.shift, mods.ctrl, mods.alt));
}

// The number of `CSI n ~`: the editing keys and the function keys of xterm, rxvt and the Linux
// console.
Named tilde_key(int number) {
  switch (number) {
    case 1:
    case 7:
      return PcKey::Home;
    case 2:
      return PcKey::Ins;
    case 3:
      return PcKey::Del;
    case 4:
    case 8:
      return PcKey::End;
    case 5:
      return PcKey::PgUp;
    case 6:
      return PcKey::PgDn;
    case 23:
      return PcKey::F11;
    case 24:
      return PcKey::F12;
    default:
      break;
  }
  if (number >= 11 && number <= 15) return pc_function_key(number - 10);
  if (number >= 17 && number <= 21) return pc_function_key(number - 11);
  return std::nullopt;
}

// What a final byte adds to the modifiers of its sequence's parameter.
enum class Adds : std::uint8_t { Nothing, Shift, Ctrl, CtrlShift, NotSent };

// The final bytes that name a key, after Esc [ and after Esc O. rxvt says some modifiers by the
// final byte: a lower-case arrow is Shift after Esc [ and Ctrl after Esc O, and its editing and
// function keys end in $ for Shift, ^ for Ctrl and @ for both in place of ~.
struct FinalByte {
  unsigned char byte;
  Named key;  // none: the key that the sequence's number names, as in Esc [ n ~
  Adds after_csi;
  Adds after_ss3;  // NotSent: no terminal ends Esc O so
};

constexpr FinalByte FINAL_BYTES[] = {
    {'A', PcKey::Up, Adds::Nothing, Adds::Nothing},
    {'B', PcKey::Down, Adds::Nothing, Adds::Nothing},
    {'C', PcKey::Right, Adds::Nothing, Adds::Nothing},
    {'D', PcKey::Left, Adds::Nothing, Adds::Nothing},
    {'a', PcKey::Up, Adds::Shift, Adds::Ctrl},
    {'b', PcKey::Down, Adds::Shift, Adds::Ctrl},
    {'c', PcKey::Right, Adds::Shift, Adds::Ctrl},
    {'d', PcKey::Left, Adds::Shift, Adds::Ctrl},
    {'H', PcKey::Home, Adds::Nothing, Adds::Nothing},
    {'F', PcKey::End, Adds::Nothing, Adds::Nothing},
    {'P', PcKey::F1, Adds::Nothing, Adds::Nothing},
    {'Q', PcKey::F2, Adds::Nothing, Adds::Nothing},
    {'R', PcKey::F3, Adds::Nothing, Adds::Nothing},
    {'S', PcKey::F4, Adds::Nothing, Adds::Nothing},
    {'Z', PcKey::Tab, Adds::Shift, Adds::NotSent},  // Shift+Tab
    {'~', std::nullopt, Adds::Nothing, Adds::NotSent},
    {'$', std::nullopt, Adds::Shift, Adds::NotSent},
    {'^', std::nullopt, Adds::Ctrl, Adds::NotSent},
    {'@', std::nullopt, Adds::CtrlShift, Adds::NotSent},
};

// The key of a sequence that ends in `byte` after its introducer, with the modifiers of its
// parameter, and the number that names its key where the final byte does not; unknown where no
// key ends so.
Key final_byte_key(unsigned char byte, bool after_csi, Modifiers mods, int number) {
  const FinalByte* found = nullptr;
  for (const FinalByte& final_byte : FINAL_BYTES) {
    if (final_byte.byte == byte) {
      found = &final_byte;
      break;
    }
  }
  if (found == nullptr) return UNKNOWN;
  const Adds adds = after_csi ? found->after_csi : found->after_ss3;
  if (adds == Adds::NotSent) return UNKNOWN;
  mods.shift = mods.shift || adds == Adds::Shift || adds == Adds::CtrlShift;
  mods.ctrl = mods.ctrl || adds == Adds::Ctrl || adds == Adds::CtrlShift;
  return named_key(found->key ? found->key : tilde_key(number), mods);
}

// Esc and then a character: the terminal's way of saying Alt and that key.
Key alt_key(unsigned char c) {
  if (c == 0x7F || c == 0x08) return pc_key(PcKey::Backspace, PcModifier::Alt);
  if (c == '\r') return pc_key(PcKey::Enter, PcModifier::Alt);
  if (c == '\t') return pc_key(PcKey::Tab, PcModifier::Alt);
  // Esc and a control character: Ctrl and Alt with a character, which gave nothing on the PC.
  if (c < 0x20) return Key();
  const Key key = pc_alt_key(c);
  return key.empty() ? UNKNOWN : key;
}

// The outcome of reading one key from the front of the bytes.
struct Parsed {
  bool complete = false;  // false: the bytes so far may still become a longer sequence
  std::size_t length = 0;
  Key key;  // empty for a reply, which is no key
};

Parsed incomplete() { return Parsed{}; }
Parsed complete(std::size_t length, Key key) { return Parsed{true, length, key}; }

// The parameters of a control sequence as numbers; -1 for one left out.
std::vector<int> numbers(std::string_view parameters) {
  std::vector<int> result;
  int value = -1;
  bool in_sub_parameter = false;
  for (const char c : parameters) {
    if (c == ';') {
      result.push_back(value);
      value = -1;
      in_sub_parameter = false;
    } else if (c == ':') {
      in_sub_parameter = true;
    } else if (c >= '0' && c <= '9' && !in_sub_parameter) {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 100000) value = 100000;
    }
  }
  result.push_back(value);
  return result;
}

// One UTF-8 character, taken as its console code where it has one.
Parsed parse_utf8(std::string_view s) {
  const auto lead = static_cast<unsigned char>(s[0]);
  std::size_t length = 0;
  char32_t ch = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07U;
  } else {
    return complete(1, UNKNOWN);
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= s.size()) return incomplete();
    const auto next = static_cast<unsigned char>(s[i]);
    // A broken character is one unknown key; what broke it starts afresh.
    if ((next & 0xC0U) != 0x80U) return complete(i, UNKNOWN);
    ch = (ch << 6) | (next & 0x3FU);
  }
  const int code = unicode_to_code_page(ch);
  return complete(length, code >= 128 ? Key::character(static_cast<unsigned char>(code)) : UNKNOWN);
}

Parsed parse_plain(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b == 0) return complete(1, Key::extended(3));  // Ctrl+@, as the PC gives it
  if (b == 0x7F || b == 0x08) return complete(1, Key::character(8));
  if (b < 0x80) return complete(1, Key::character(b));
  return parse_utf8(s);
}

class SequenceParser {
 public:
  SequenceParser(TerminalReplies& replies, std::vector<MouseClick>& clicks)
      : replies_(replies), clicks_(clicks) {}

  Parsed parse(std::string_view s) {
    if (static_cast<unsigned char>(s[0]) != ESC) return parse_plain(s);
    if (s.size() < 2) return incomplete();
    const auto c = static_cast<unsigned char>(s[1]);
    if (c == '[') return parse_csi(s, 2, false);
    if (c == '_') {
      // Alt+_ or the start of a graphics reply: the byte after tells, or the Esc wait does.
      if (s.size() < 3) return incomplete();
      if (s[2] == 'G') return parse_graphics_reply(s);
    }
    if (c == 'O') return parse_ss3(s, 2, false);
    if (c == ESC) {
      // Esc Esc [ and Esc Esc O: Alt with a key that sends a sequence. Otherwise two Escs.
      if (s.size() < 3) return incomplete();
      if (s[2] == '[') return parse_csi(s, 3, true);
      if (s[2] == 'O') return parse_ss3(s, 3, true);
      return complete(1, Key::character(ESC));
    }
    if (c >= 0x80) {
      const Parsed inner = parse_utf8(s.substr(1));
      if (!inner.complete) return inner;
      return complete(1 + inner.length, UNKNOWN);
    }
    return complete(2, alt_key(c));
  }

 private:
  // A sequence broken off by a byte that cannot belong to it: with nothing after the
  // introducer it was Alt and that key, else the bytes so far are one unknown key. The byte
  // that broke it starts afresh.
  static Parsed broken(std::string_view s, std::size_t start, std::size_t at, bool alt) {
    if (at > start) return complete(at, UNKNOWN);
    if (alt) return complete(1, Key::character(ESC));
    return complete(2, alt_key(static_cast<unsigned char>(s[1])));
  }

  // The kitty graphics protocol's answer: Esc _ G, its keys, ';', a message, Esc \. Our query
  // names image 31; "OK" says the protocol works. One that never ends is dropped at the longest.
  Parsed parse_graphics_reply(std::string_view s) {
    const std::size_t end = s.find("\x1b\\", 3);
    if (end >= LONGEST_SEQUENCE) {  // npos, not found, among them
      if (s.size() < LONGEST_SEQUENCE) return incomplete();
      return complete(LONGEST_SEQUENCE, Key());
    }
    const std::string_view body = s.substr(3, end - 3);
    if (body.starts_with("i=31") && body.ends_with(";OK")) replies_.kitty = true;
    return complete(end + 2, Key());
  }

  // Control sequences: Esc [, parameters, intermediates, a final byte.
  Parsed parse_csi(std::string_view s, std::size_t start, bool alt) {
    if (start >= s.size()) return incomplete();
    if (s[start] == '[') {
      // The Linux console's F1 to F5: Esc [ [ A to E.
      if (start + 1 >= s.size()) return incomplete();
      const auto f = static_cast<unsigned char>(s[start + 1]);
      Modifiers mods;
      mods.alt = alt;
      return complete(start + 2, f >= 'A' && f <= 'E'
                                     ? named_key(pc_function_key(f - 'A' + 1), mods)
                                     : UNKNOWN);
    }
    if (s[start] == 'M' && !alt) {
      // The older mouse report: its button, column and row as bytes from 32, 33 and 33.
      if (s.size() < start + 4) return incomplete();
      const auto byte = [&s, start](std::size_t k) {
        return static_cast<int>(static_cast<unsigned char>(s[start + k]));
      };
      note_mouse(byte(1) - 32, byte(2) - 33, byte(3) - 33, (byte(1) & 3) != 3);
      return complete(start + 4, Key());
    }
    // Never read past the longest sequence, so that how the bytes came makes no difference.
    const std::size_t end = std::min(s.size(), LONGEST_SEQUENCE);
    std::size_t at = start;
    while (at < end && s[at] >= 0x30 && s[at] <= 0x3F) ++at;
    const std::size_t parameters_end = at;
    // rxvt ends its shifted keys with '$', which would otherwise be an intermediate byte; a reply
    // (a private parameter first) has it as an intermediate, as a mode report does: Esc [ ? 7 ; 1
    // $ y.
    const bool reply = parameters_end > start && s[start] >= 0x3C;
    while (at < end && s[at] >= 0x20 && s[at] <= 0x2F && (s[at] != '$' || reply)) ++at;
    if (at >= end) return at >= LONGEST_SEQUENCE ? complete(at, UNKNOWN) : incomplete();
    const auto f = static_cast<unsigned char>(s[at]);
    if ((f < 0x40 || f > 0x7E) && f != '$') return broken(s, start, at, alt);
    const Key key = csi_key(s.substr(start, parameters_end - start),
                            s.substr(parameters_end, at - parameters_end), f, alt);
    return complete(at + 1, key);
  }

  // A mode report: the mode's number and 1 (set), 2 (reset), 3 (set for good) or 4 (reset for
  // good); 0 is a mode the terminal does not know, which says nothing.
  void note_mode(std::string_view parameters) {
    const std::vector<int> n = numbers(parameters);
    if (n.size() != 2 || n[1] < 1 || n[1] > 4) return;
    const bool set = n[1] == 1 || n[1] == 3;
    if (n[0] == 7) replies_.autowrap = set;
    if (n[0] == 25) replies_.cursor_visible = set;
  }

  Key csi_key(std::string_view parameters, std::string_view intermediates, unsigned char f,
              bool alt) {
    if (!parameters.empty() && parameters[0] >= 0x3C) {
      // A private parameter marks a terminal's reply, never a key.
      if (parameters[0] == '?' && f == 'c') {
        replies_.attributes = true;
        for (const int attribute : numbers(parameters.substr(1))) {
          if (attribute == 4) replies_.sixel = true;
        }
      }
      if (parameters[0] == '?' && f == 'y' && intermediates == "$") note_mode(parameters.substr(1));
      if (parameters[0] == '<' && (f == 'M' || f == 'm')) {
        const std::vector<int> n = numbers(parameters.substr(1));
        if (n.size() == 3) note_mouse(n[0], n[1] - 1, n[2] - 1, f == 'M');
      }
      return Key();
    }
    if (f == 'n') {
      replies_.status = true;
      return Key();
    }
    if (!intermediates.empty()) return UNKNOWN;
    const std::vector<int> n = numbers(parameters);
    Modifiers mods = from_parameter(n.size() >= 2 ? n[1] : -1);
    mods.alt = mods.alt || alt;
    return final_byte_key(f, true, mods, n[0]);
  }

  // Single shift 3: Esc O and one byte, with a modifier in between on some terminals.
  static Parsed parse_ss3(std::string_view s, std::size_t start, bool alt) {
    const std::size_t end = std::min(s.size(), LONGEST_SEQUENCE);
    std::size_t at = start;
    while (at < end && ((s[at] >= '0' && s[at] <= '9') || s[at] == ';')) ++at;
    if (at >= end) return at >= LONGEST_SEQUENCE ? complete(at, UNKNOWN) : incomplete();
    const auto f = static_cast<unsigned char>(s[at]);
    if (f < 0x20 || f >= 0x7F) return broken(s, start, at, alt);
    const std::vector<int> n = numbers(s.substr(start, at - start));
    Modifiers mods = from_parameter(n.back());
    mods.alt = mods.alt || alt;
    const std::size_t length = at + 1;
    // The keypad in its application mode sends its digits and signs this way.
    constexpr std::string_view KEYPAD = "*+,-./0123456789";
    if (f >= 'j' && f <= 'y')
      return complete(length, Key::character(static_cast<unsigned char>(KEYPAD[f - 'j'])));
    if (f == 'M') return complete(length, Key::character('\r'));
    if (f == 'X') return complete(length, Key::character('='));
    return complete(length, final_byte_key(f, false, mods, -1));
  }

  // A mouse report's button: the left one pressed, whatever the modifiers, and neither a motion
  // nor the wheel, is a click.
  void note_mouse(int button, int column, int row, bool press) {
    constexpr int MODIFIERS = 4 | 8 | 16;
    if (press && (button & ~MODIFIERS) == 0 && row >= 0 && column >= 0)
      clicks_.push_back({row, column});
  }

  TerminalReplies& replies_;
  std::vector<MouseClick>& clicks_;
};

}  // namespace

void KeyDecoder::feed(std::string_view bytes, Millis now, std::vector<Key>& keys) {
  // Bytes left waiting from before belong to a key of their own when they have waited long enough.
  idle(now, keys);
  pending_.append(bytes);
  last_arrival_ = now;
  decode(keys, false);
}

void KeyDecoder::idle(Millis now, std::vector<Key>& keys) {
  if (!pending_.empty() && now - last_arrival_ >= ESC_WAIT) decode(keys, true);
}

std::optional<KeyDecoder::Millis> KeyDecoder::deadline() const {
  if (pending_.empty()) return std::nullopt;
  return last_arrival_ + ESC_WAIT;
}

void KeyDecoder::decode(std::vector<Key>& keys, bool timed_out) {
  SequenceParser parser(replies_, clicks_);
  std::size_t used = 0;
  const std::string_view all = pending_;
  while (used < all.size()) {
    const std::string_view rest = all.substr(used);
    Parsed parsed = parser.parse(rest);
    if (!parsed.complete) {
      if (!timed_out) break;
      // Nothing more is coming: the bytes are what they are so far.
      const bool escape = static_cast<unsigned char>(rest[0]) == ESC;
      if (escape && (rest.size() == 1 || static_cast<unsigned char>(rest[1]) == ESC)) {
        parsed = complete(1, Key::character(ESC));
      } else if (escape && rest.size() == 2) {
        parsed = complete(2, alt_key(static_cast<unsigned char>(rest[1])));
      } else {
        parsed = complete(rest.size(), UNKNOWN);
      }
    }
    if (!parsed.key.empty()) keys.push_back(parsed.key);
    used += parsed.length;
  }
  pending_.erase(0, used);
}

}  // namespace tervanok
