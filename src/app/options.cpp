// The command line: what a run is asked to do besides the program itself.
#include "app/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "app/input_file.hpp"
#include "app/key_script.hpp"
#include "app/profile_spec.hpp"
#include "app/quoted.hpp"
#include "state/run_state.hpp"

namespace tervanok {

namespace {

// Large enough for any print, small enough that the picture fits in memory (640 x 480 x 16).
constexpr int MAX_SCREENSHOT_SCALE = 16;

// A run left alone ends with the "Overflow" report after its 32nd batch: no later batch is drawn.
constexpr int LAST_BATCH = 32;

std::optional<int> positive_number(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || stop != end || value < 1) return std::nullopt;
  return value;
}

// A decimal number (digits, at most one point, an optional exponent), read as the nearest single;
// hexadecimal, infinities and NaNs are not numbers a lesson writes.
std::optional<float> decimal_single(std::string_view text) {
  std::size_t at = 0;
  const auto digits = [&text, &at] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - start;
  };
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits() == 0) return std::nullopt;
  }
  if (at != text.size()) return std::nullopt;
  // The program never sets a locale, so strtof reads the point as a point. Out of range it gives
  // infinity or a value at or near zero, which the caller's bounds refuse or take as they are.
  const std::string copy(text);
  return std::strtof(copy.c_str(), nullptr);
}

std::optional<bool> yes_or_no(std::string_view text) {
  if (text == "yes") return true;
  if (text == "no") return false;
  return std::nullopt;
}

// Node numbers with commas between, each 0 to 101, as many as asked, repeats kept.
std::optional<std::vector<int>> node_list(std::string_view text) {
  std::vector<int> nodes;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    int node = -1;
    const auto [stop, error] = std::from_chars(part.data(), part.data() + part.size(), node);
    if (error != std::errc{} || stop != part.data() + part.size() || node < 0 ||
        node > static_cast<int>(NODE_COUNT) - 1) {
      return std::nullopt;
    }
    nodes.push_back(node);
    if (comma == std::string_view::npos) return nodes;
    text.remove_prefix(comma + 1);
  }
}

// A chart's file says its format by its ending, in either case.
bool chart_ending(const std::string& path) {
  std::string end = path.size() > 4 ? path.substr(path.size() - 4) : std::string();
  for (char& c : end) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return end == ".png" || end == ".svg" || end == ".pdf";
}

std::optional<UiChoice> ui_choice(std::string_view text) {
  if (text == "auto") return UiChoice::Auto;
  if (text == "window") return UiChoice::Window;
  if (text == "terminal") return UiChoice::Terminal;
  if (text == "none") return UiChoice::None;
  return std::nullopt;
}

// The text of a value, or of the file that @FILE names; nothing, and `why`, when it cannot be read.
std::optional<std::string> value_text(std::string_view value, bool& from_file, std::string& why) {
  from_file = !value.empty() && value[0] == '@';
  if (!from_file) return std::string(value);
  if (value.size() == 1) {
    why = "'@' wants a file name after it";
    return std::nullopt;
  }
  std::optional<std::string> text = read_input_file(std::string(value.substr(1)), why);
  // An editor's byte-order mark is no part of the keys or the profile that follow it.
  constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  if (text && text->compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0) {
    text->erase(0, BYTE_ORDER_MARK.size());
  }
  return text;
}

// Applies one option with its value; returns what is wrong with it, or nothing.
std::string apply(Options& options, std::string_view name, std::string_view value,
                  bool read_files) {
  if (name == "--ui") {
    const auto ui = ui_choice(value);
    if (!ui) return "--ui takes auto, window, terminal or none, not " + quoted_input(value);
    options.ui = *ui;
  } else if (name == "--keys" || name == "--profile" || name == "--faces") {
    const std::string prefix = std::string(name) + ": ";
    bool from_file = false;
    std::string why;
    if (!read_files && !value.empty() && value[0] == '@') {
      return prefix + "this page reads no files; give the value itself";
    }
    const std::optional<std::string> text = value_text(value, from_file, why);
    if (!text) return prefix + why;
    if (name == "--keys") {
      KeyScript script = from_file ? parse_key_file(*text) : parse_key_script(*text);
      if (!script.error.empty()) return prefix + script.error;
      options.keys = std::move(script.keys);
      return {};
    }
    // A file of "@other" would have the program read on through a chain of files; any other
    // '@' is refused below as the fault it is.
    if (from_file && text->find_first_not_of(" \t\r\n") != std::string::npos &&
        (*text)[text->find_first_not_of(" \t\r\n")] == '@') {
      return prefix + "the file " + quoted_input(value.substr(1)) + " names another file";
    }
    if (name == "--faces") {
      ParsedFaces faces = parse_faces(*text);
      if (!faces.error.empty()) return prefix + faces.error;
      options.faces = std::move(faces.keys);
      return {};
    }
    const ParsedProfile profile = parse_profile(*text);
    if (!profile.error.empty()) return prefix + profile.error;
    options.profile.clear();
    for (const char digit : profile.digits) {
      options.profile.push_back(Key::character(static_cast<unsigned char>(digit)));
    }
  } else if (name == "--pace" && value == "max") {
    options.pace = PACE_MAX;
  } else if (name == "--pace") {
    const auto number = positive_number(value);
    if (!number) return "--pace takes a whole number from 1 up or max, not " + quoted_input(value);
    options.pace = *number;
  } else if (name == "--stop-after") {
    const auto number = positive_number(value);
    if (!number)
      return std::string(name) + " takes a whole number from 1 up, not " + quoted_input(value);
    if (*number > LAST_BATCH) {
      return "--stop-after takes a whole number from 1 up to " + std::to_string(LAST_BATCH) +
             ", the last batch of a run, not " + quoted_input(value);
    }
    options.stop_after = *number;
  } else if (name == "--hold" || name == "--status") {
    const auto yes = yes_or_no(value);
    if (!yes) return std::string(name) + " takes yes or no, not " + quoted_input(value);
    (name == "--hold" ? options.hold : options.status) = *yes;
  } else if (name == "--diffusion-number") {
    const auto number = decimal_single(value);
    if (!number || !(*number > 0.0f && *number <= 1.0f)) {
      return "--diffusion-number takes a number above 0 and at most 1, not " + quoted_input(value);
    }
    options.diffusion_number = *number;
  } else if (name == "--chart-kind") {
    if (value == "profiles") {
      options.chart_kind = ChartChoice::Profiles;
    } else if (value == "history") {
      options.chart_kind = ChartChoice::History;
    } else if (value == "map") {
      options.chart_kind = ChartChoice::Map;
    } else {
      return "--chart-kind takes profiles, history or map, not " + quoted_input(value);
    }
    options.chart_kind_given = true;
  } else if (name == "--nodes") {
    const auto nodes = node_list(value);
    if (!nodes)
      return "--nodes takes node numbers from 0 to 101 with commas between, not " +
             quoted_input(value);
    options.chart_nodes = *nodes;
  } else if (name == "--compare") {
    if (value != "analytic") return "--compare takes analytic, not " + quoted_input(value);
    options.compare_analytic = true;
  } else if (name == "--screenshot-scale") {
    const auto number = positive_number(value);
    if (!number || *number > MAX_SCREENSHOT_SCALE) {
      return "--screenshot-scale takes a whole number from 1 to " +
             std::to_string(MAX_SCREENSHOT_SCALE) + ", not " + quoted_input(value);
    }
    options.screenshot_scale = *number;
  } else if (name == "--screenshot" || name == "--profile-log" || name == "--key-log" ||
             name == "--compare-log" || name == "--chart") {
    if (value.empty()) return std::string(name) + " needs a file name";
    (name == "--screenshot"    ? options.screenshot
     : name == "--profile-log" ? options.profile_log
     : name == "--key-log"     ? options.key_log
     : name == "--chart"       ? options.chart
                               : options.compare_log) = std::string(value);
  }
  return {};
}

// Every option the program takes: those with a value, then the two without.
constexpr std::array<std::string_view, 18> VALUE_OPTIONS = {"--ui",
                                                            "--keys",
                                                            "--faces",
                                                            "--profile",
                                                            "--stop-after",
                                                            "--screenshot",
                                                            "--screenshot-scale",
                                                            "--profile-log",
                                                            "--key-log",
                                                            "--pace",
                                                            "--hold",
                                                            "--status",
                                                            "--diffusion-number",
                                                            "--compare",
                                                            "--compare-log",
                                                            "--chart",
                                                            "--chart-kind",
                                                            "--nodes"};
constexpr std::array<std::string_view, 2> FLAG_OPTIONS = {"--help", "--version"};

bool takes_value(std::string_view name) {
  return std::find(VALUE_OPTIONS.begin(), VALUE_OPTIONS.end(), name) != VALUE_OPTIONS.end();
}

// Options that mean something only beside another one.
std::string mismatch(const Options& options) {
  const bool chart = !options.chart.empty();
  if (!options.compare_log.empty() && !options.compare_analytic) {
    return "--compare-log needs --compare=analytic";
  }
  if (options.compare_analytic && options.compare_log.empty() && !chart) {
    return "--compare=analytic needs --chart=FILE or --compare-log=FILE to show it";
  }
  if (options.compare_analytic && options.compare_log.empty() &&
      options.chart_kind == ChartChoice::Map) {
    return "--compare=analytic shows nothing on a map; add --compare-log=FILE";
  }
  if (options.chart_kind_given && !chart) return "--chart-kind needs --chart=FILE";
  if (!options.chart_nodes.empty() && options.chart_kind != ChartChoice::History) {
    return "--nodes is for --chart-kind=history";
  }
  if (chart && !chart_ending(options.chart)) {
    return "--chart makes PNG, SVG or PDF by the name's ending (.png, .svg, .pdf), not " +
           quoted_input(options.chart);
  }
  return {};
}

}  // namespace

int console_pace(const Options& options, bool interactive) {
  if (options.pace == PACE_MAX) return 0;
  if (options.pace > 0) return options.pace;
  return interactive ? PC_STEPS_PER_SECOND : 0;
}

std::vector<std::string_view> option_names() {
  std::vector<std::string_view> names(VALUE_OPTIONS.begin(), VALUE_OPTIONS.end());
  names.insert(names.end(), FLAG_OPTIONS.begin(), FLAG_OPTIONS.end());
  return names;
}

ParsedCommandLine parse_command_line(const std::vector<std::string>& args, bool read_files) {
  ParsedCommandLine parsed;
  const auto fail = [&parsed](std::string why) {
    parsed.error = std::move(why) + " (see 'tervanok --help')";
    return parsed;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    if (name == "--help" || name == "--version") {
      if (equals != std::string_view::npos) return fail(std::string(name) + " takes no value");
      (name == "--help" ? parsed.options.help : parsed.options.version) = true;
      continue;
    }
    if (!takes_value(name)) return fail("unknown option " + quoted_input(arg));
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return fail(std::string(name) + " needs a value");
    }
    if (std::string why = apply(parsed.options, name, value, read_files); !why.empty())
      return fail(why);
  }
  if (std::string why = mismatch(parsed.options); !why.empty()) return fail(why);
  return parsed;
}

std::string help_text() {
  std::string presets;
  for (const ProfilePreset& preset : PROFILE_PRESETS) {
    presets += "                       " + std::string(preset.name) +
               std::string(11 - preset.name.size(), ' ') + std::string(preset.what) + "\n";
  }
  return R"(Usage: tervanok [OPTION]...
Watch heat spread through a plane wall: choose insulated or fixed faces, key in a
temperature profile digit by digit, and see the profile traced after every batch of steps.

Options:
  --ui=auto|window|terminal|none
                     where the run is shown (default: auto, a window when one can be
                     opened, else the terminal); none: no display and no keyboard, the
                     keys come only from --keys
  --keys=KEYS        keys typed ahead, in order, before any from the keyboard;
                     escapes: \\ \e (Esc) \r (Enter) \t \b and \xHH (one byte); \x00
                     and the byte after it make an extended key (\x00H is the Up
                     arrow); the keys after \{N} come only when the batches have run
                     N steps (\{0}: before the first); with --ui=none the run ends
                     when it waits for a key and these have run out
  --keys=@FILE       the same from a file, such as --key-log writes; its line ends
                     are not keys (write \x40 for an @ as the first key)
  --faces=LEFT[,RIGHT]
                     answer the side questions: I, or F and a digit, for the left
                     face and then the right (F9,I); a face not given is keyed
  --profile=SPEC     type the 100 digits of the profile when the sweep starts, ahead
                     of any other key: 100 digits, or runs of a digit, x and a count
                     that give 100 nodes (0x33,5x34,0x33), or a preset, or @FILE
                     holding one of those; the presets:
)" + presets +
         R"(  --stop-after=N     press a key while the trace of batch N is drawn, so that the run
                     stops before batch N+1 (N from 1 to 32; default: no such key)
  --screenshot=FILE  save the screen as a PNG when the run ends: 320x200 pixels in
                     the graphics mode, 8x8 pixels a character in the text mode
  --screenshot-scale=N
                     scale the screenshot N times with sharp pixels, stretched to
                     the 4:3 shape of the old display (default: 1, the screen's
                     own pixels; N up to 16)
  --profile-log=FILE
                     write the profile as CSV: the entered profile and a row after
                     every batch, each row as soon as it is known
  --key-log=FILE     write the keys that reached the program as --keys=@FILE reads
                     them, so that they run the same run again
  --pace=N|max       run at most N conduction steps a second; max: as fast as the
                     machine goes (default: in a window or a terminal the speed of
                     the PC the program was written for, 40 steps a second; with
                     --ui=none as fast as it goes)
  --hold=yes|no      after the end, keep the last picture with a line saying how the
                     run ended: R runs the same keys again, any other key leaves
                     (default: yes; a run with --ui=none never holds)
  --status=yes|no    a status line beside the screen: the node of the sweep, then
                     the batch, the steps and the time they stand for (default: yes)
  --diffusion-number=K
                     NOT THE ORIGINAL PROGRAM: step with the diffusion number K (above
                     0 and at most 1, kept as a single) in place of the original 0.4;
                     above 0.5 the scheme is unstable, the high modes grow until the
                     traces leave the plot and the temperatures pass the range of a
                     single (the log then shows inf and nan), and the run goes on to
                     its usual end
  --chart=FILE       draw a chart of the run when it ends: PNG, SVG or PDF by the
                     name's ending, the same keys giving the same file
  --chart-kind=profiles|history|map
                     profiles (the default): every trace across the wall, coloured by
                     batch, its Fourier number in the legend; history: temperature
                     against time at the nodes of --nodes, a mark at every batch;
                     map: position against time (log scale), coloured by temperature
  --nodes=N,N,...    the nodes of a history, 0 to 101 (default: 1,50,100)
  --compare=analytic compare the run with the exact solution of the heat equation for
                     the same faces and the same initial profile (its Fourier series,
                     the profile taken as straight between the nodes): dashed on the
                     chart beside each trace, and in the log of --compare-log
  --compare-log=FILE write the comparison as CSV: the profile log's columns, then the
                     time (K x steps), the Fourier number, the largest difference from
                     the exact solution and its node, and the exact solution exact0 to
                     exact101
  --help             show this help and exit
  --version          show the version and exit

Keys: I or F answers each side question, a digit 0 to 9 gives 0 to 900 degrees;
during the plots any key stops the program.

Exit status:
  0  the run ended by a key, by the "Overflow" report, or as --keys says
  1  the display cannot show the plot ("Illegal function call"), no display can
     start or it went away, or a file cannot be written
  2  a bad command line
  128+N  a signal N from outside ended the run (the display is put back first)

Environment:
  TERVANOK_GRAPHICS=sixel|kitty|braille|blocks|auto
                     how a terminal draws the plot, for one that misreports itself:
                     sixel or kitty images, braille dots, or one colour a cell
                     (default auto: an image where the terminal answers that it
                     draws one, else braille, or blocks without UTF-8)
)";
}

}  // namespace tervanok
