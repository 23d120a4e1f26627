// The profile of --profile and the faces of --faces: the keys they type for the user, or the one
// fault that stops them.
#include "app/profile_spec.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "app/quoted.hpp"
#include "state/run_state.hpp"

namespace tervanok {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool all_digits(std::string_view text) { return std::all_of(text.begin(), text.end(), is_digit); }

std::string without_blanks(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') out.push_back(c);
  }
  return out;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> items;
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    items.push_back(text.substr(from, comma == std::string_view::npos ? comma : comma - from));
    if (comma == std::string_view::npos) return items;
    from = comma + 1;
  }
}

std::string preset_names() {
  std::string names;
  for (const ProfilePreset& preset : PROFILE_PRESETS) {
    names += (names.empty() ? "" : ", ") + std::string(preset.name);
  }
  return names;
}

ParsedProfile refused(std::string why) { return ParsedProfile{{}, std::move(why)}; }

// The digits of one run, or why it is not one; `number` counts the runs from 1.
ParsedProfile run_digits(std::string_view run, std::size_t number) {
  const std::string which = "run " + std::to_string(number) + ", " + quoted_input(run) + ",";
  if (run.empty()) return refused("run " + std::to_string(number) + " is empty");
  if (all_digits(run)) return ParsedProfile{std::string(run), {}};
  if (run.size() < 3 || !is_digit(run[0]) || (run[1] != 'x' && run[1] != 'X') ||
      !all_digits(run.substr(2))) {
    return refused(which + " is neither digits nor a digit, x and a count (as in 5x34)");
  }
  unsigned count = 0;
  const std::string_view digits = run.substr(2);
  const auto [stop, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (fault != std::errc{} || static_cast<std::size_t>(count) > SWEPT_NODES) {
    return refused(which + " is longer than the wall's " + std::to_string(SWEPT_NODES) + " nodes");
  }
  if (count == 0) return refused(which + " has no nodes");
  return ParsedProfile{std::string(static_cast<std::size_t>(count), run[0]), {}};
}

}  // namespace

ParsedProfile parse_profile(std::string_view spec) {
  const std::string text = without_blanks(spec);
  if (text.empty()) {
    return refused("empty; give 100 digits, runs such as 0x33,5x34,0x33, or a preset: " +
                   preset_names());
  }
  // A word is a preset's name, in any case.
  if (std::none_of(text.begin(), text.end(), [](char c) { return is_digit(c) || c == ','; })) {
    const std::string name = lower(text);
    for (const ProfilePreset& preset : PROFILE_PRESETS) {
      if (preset.name == name) return parse_profile(preset.runs);
    }
    return refused(quoted_input(text) + " is not a preset (" + preset_names() + ")");
  }
  const std::vector<std::string_view> runs = split(text);
  std::string digits;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ParsedProfile run = run_digits(runs[i], i + 1);
    if (!run.error.empty()) return run;
    digits += run.digits;
    // Said at the run that passes the last node, before any count can grow without bound.
    if (digits.size() > SWEPT_NODES) {
      return refused(runs.size() == 1 ? std::to_string(digits.size()) + " digits, not the wall's " +
                                            std::to_string(SWEPT_NODES)
                                      : "run " + std::to_string(i + 1) + " passes node " +
                                            std::to_string(SWEPT_NODES) + ", the last one");
    }
  }
  if (digits.size() < SWEPT_NODES) {
    return refused((runs.size() == 1
                        ? std::to_string(digits.size()) + " digits"
                        : "the runs give " + std::to_string(digits.size()) + " nodes") +
                   ", not the wall's " + std::to_string(SWEPT_NODES));
  }
  return ParsedProfile{digits, {}};
}

ParsedFaces parse_faces(std::string_view spec) {
  const std::string text = without_blanks(spec);
  const std::vector<std::string_view> faces = split(text);
  if (faces.size() > 2) {
    return ParsedFaces{{},
                       "a wall has two faces, left and right, not " + std::to_string(faces.size())};
  }
  ParsedFaces parsed;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const std::string_view face = faces[i];
    const std::string side = i == 0 ? "left" : "right";
    const char mode = face.empty() ? '\0' : static_cast<char>(std::toupper(face[0]));
    if (face.empty()) {
      return ParsedFaces{
          {},
          i == 0 && text.empty()
              ? "empty; give the left face at least: I, or F and a digit (as in F9,I)"
          : i == 0 ? "the left face is empty; it is asked for before the right"
                   : "the right face is empty"};
    }
    if (mode == 'F' && face.size() == 1) {
      return ParsedFaces{{}, "the " + side + " face, 'F', wants its temperature digit, as in F9"};
    }
    if (!((mode == 'I' && face.size() == 1) ||
          (mode == 'F' && face.size() == 2 && is_digit(face[1])))) {
      return ParsedFaces{{},
                         "the " + side + " face, " + quoted_input(face) +
                             ", is not I, or F and a digit (as in F9)"};
    }
    for (const char c : face) parsed.keys.push_back(Key::character(static_cast<unsigned char>(c)));
  }
  return parsed;
}

}  // namespace tervanok
