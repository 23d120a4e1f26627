// The command line: what a run is asked to do besides the program itself.
#include "app/options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "analysis/wall.hpp"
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

// Node numbers with commas between, each 0 to 101, in the order asked; a node asked again is the
// same node, one line of the chart.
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
    if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
    if (comma == std::string_view::npos) return nodes;
    text.remove_prefix(comma + 1);
  }
}

// A word an option takes, and what it sets.
template <typename T>
struct Named {
  std::string_view word;
  T value;
};

constexpr std::array<Named<UiChoice>, 4> UI_CHOICES = {{{"auto", UiChoice::Auto},
                                                        {"window", UiChoice::Window},
                                                        {"terminal", UiChoice::Terminal},
                                                        {"none", UiChoice::None}}};
constexpr std::array<Named<ChartKind>, 3> CHART_KINDS = {
    {{"profiles", ChartKind::Profiles}, {"history", ChartKind::History}, {"map", ChartKind::Map}}};
constexpr std::array<Named<bool>, 2> YES_NO = {{{"yes", true}, {"no", false}}};
// What --compare sets beside the run, each a field of the options.
constexpr std::array<Named<bool Options::*>, 3> COMPARISONS = {
    {{"analytic", &Options::compare_analytic},
     {"steady", &Options::compare_steady},
     {"implicit", &Options::compare_implicit}}};
constexpr std::array<Named<int>, 1> PACE_WORDS = {{{"max", PACE_MAX}}};

template <const auto& NAMED>
std::vector<OptionWord> words_of() {
  std::vector<OptionWord> words;
  words.reserve(NAMED.size());
  for (const auto& named : NAMED) words.push_back({named.word, {}});
  return words;
}

template <const auto& NAMED>
auto named_value(std::string_view word) -> std::optional<decltype(NAMED[0].value)> {
  for (const auto& named : NAMED) {
    if (named.word == word) return named.value;
  }
  return std::nullopt;
}

// As "--ui takes auto, window, terminal or none, not 'tv'".
template <const auto& NAMED>
std::string takes_words(const OptionValue& value) {
  std::string words;
  for (std::size_t i = 0; i < NAMED.size(); ++i) {
    words += (i == 0 ? "" : i + 1 == NAMED.size() ? " or " : ", ") + std::string(NAMED[i].word);
  }
  return std::string(value.name) + " takes " + words + ", not " + quoted_input(value.text);
}

// An option whose value is one of its words.
template <const auto& NAMED, auto FIELD>
std::string apply_named(Options& options, const OptionValue& value) {
  const auto named = named_value<NAMED>(value.text);
  if (!named) return takes_words<NAMED>(value);
  options.*FIELD = *named;
  return {};
}

// The faces' answers: I, or F and a digit.
std::vector<OptionWord> face_words() {
  return {{"I", {}},  {"F0", {}}, {"F1", {}}, {"F2", {}}, {"F3", {}}, {"F4", {}},
          {"F5", {}}, {"F6", {}}, {"F7", {}}, {"F8", {}}, {"F9", {}}};
}

std::vector<OptionWord> preset_words() {
  std::vector<OptionWord> words;
  words.reserve(PROFILE_PRESETS.size());
  for (const ProfilePreset& preset : PROFILE_PRESETS) words.push_back({preset.name, preset.what});
  return words;
}

// The text of a value, or of the file that @FILE names; nothing, and `why`, when it cannot be read.
std::optional<std::string> value_text(const OptionValue& value, bool& from_file, std::string& why) {
  const std::string_view text = value.text;
  from_file = !text.empty() && text[0] == '@';
  if (!from_file) return std::string(text);
  if (!value.read_files) {
    why = "this page reads no files; give the value itself";
    return std::nullopt;
  }
  if (text.size() == 1) {
    why = "'@' wants a file name after it";
    return std::nullopt;
  }
  std::optional<std::string> read = read_input_file(std::string(text.substr(1)), why);
  // An editor's byte-order mark is no part of the keys or the profile that follow it.
  constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
  if (read && read->compare(0, BYTE_ORDER_MARK.size(), BYTE_ORDER_MARK) == 0) {
    read->erase(0, BYTE_ORDER_MARK.size());
  }
  return read;
}

std::string prefixed(const OptionValue& value, const std::string& why) {
  return std::string(value.name) + ": " + why;
}

std::string apply_keys(Options& options, const OptionValue& value) {
  bool from_file = false;
  std::string why;
  std::optional<std::string> text = value_text(value, from_file, why);
  if (!text) return prefixed(value, why);
  KeyScript script = from_file ? parse_key_file(std::move(*text)) : parse_key_script(*text);
  if (!script.error.empty()) return prefixed(value, script.error);
  options.keys = std::move(script.keys);
  return {};
}

// The text of --faces or --profile, which a file may hold but not name another.
std::optional<std::string> spec_text(const OptionValue& value, std::string& why) {
  bool from_file = false;
  std::optional<std::string> text = value_text(value, from_file, why);
  // A file of "@other" would have the program read on through a chain of files; any other
  // '@' is refused by the parser as the fault it is.
  const std::size_t first =
      text && from_file ? text->find_first_not_of(" \t\r\n") : std::string::npos;
  if (first != std::string::npos && (*text)[first] == '@') {
    why = "the file " + quoted_input(value.text.substr(1)) + " names another file";
    return std::nullopt;
  }
  return text;
}

std::string apply_faces(Options& options, const OptionValue& value) {
  std::string why;
  const std::optional<std::string> text = spec_text(value, why);
  if (!text) return prefixed(value, why);
  ParsedFaces faces = parse_faces(*text);
  if (!faces.error.empty()) return prefixed(value, faces.error);
  options.faces = std::move(faces.keys);
  return {};
}

std::string apply_profile(Options& options, const OptionValue& value) {
  std::string why;
  const std::optional<std::string> text = spec_text(value, why);
  if (!text) return prefixed(value, why);
  const ParsedProfile profile = parse_profile(*text);
  if (!profile.error.empty()) return prefixed(value, profile.error);
  options.profile.clear();
  for (const char digit : profile.digits) {
    options.profile.push_back(Key::character(static_cast<unsigned char>(digit)));
  }
  return {};
}

std::string apply_stop_after(Options& options, const OptionValue& value) {
  const auto number = positive_number(value.text);
  if (!number || *number > LAST_BATCH) {
    return "--stop-after takes a whole number from 1 up to " + std::to_string(LAST_BATCH) +
           ", the last batch of a run, not " + quoted_input(value.text);
  }
  options.stop_after = *number;
  return {};
}

std::string apply_pace(Options& options, const OptionValue& value) {
  const auto word = named_value<PACE_WORDS>(value.text);
  const auto number = word ? word : positive_number(value.text);
  if (!number) {
    return "--pace takes a whole number from 1 to " +
           std::to_string(std::numeric_limits<int>::max()) + " or max, not " +
           quoted_input(value.text);
  }
  options.pace = *number;
  return {};
}

std::string apply_diffusion_number(Options& options, const OptionValue& value) {
  const auto number = decimal_single(value.text);
  if (!number || !(*number > 0.0f && *number <= 1.0f)) {
    return "--diffusion-number takes a number above 0 and at most 1, not " +
           quoted_input(value.text);
  }
  options.diffusion_number = *number;
  return {};
}

std::string apply_chart_kind(Options& options, const OptionValue& value) {
  options.chart_kind_given = true;
  return apply_named<CHART_KINDS, &Options::chart_kind>(options, value);
}

std::string apply_nodes(Options& options, const OptionValue& value) {
  const auto nodes = node_list(value.text);
  if (!nodes) {
    return "--nodes takes node numbers from 0 to 101 with commas between, not " +
           quoted_input(value.text);
  }
  options.chart_nodes = *nodes;
  return {};
}

// One or more of the comparisons, with commas between: analytic,implicit.
std::string apply_compare(Options& options, const OptionValue& value) {
  std::string_view rest = value.text;
  while (true) {
    const std::size_t comma = rest.find(',');
    const auto field = named_value<COMPARISONS>(rest.substr(0, comma));
    if (!field) return takes_words<COMPARISONS>(value) + " (or several, with commas between)";
    options.** field = true;
    if (comma == std::string_view::npos) return {};
    rest.remove_prefix(comma + 1);
  }
}

std::string apply_wall(Options& options, const OptionValue& value) {
  const WallParse parse = parse_wall(value.text);
  if (!parse.wall) return prefixed(value, parse.error + ", not " + quoted_input(value.text));
  options.wall = parse.wall;
  return {};
}

std::string apply_screenshot_scale(Options& options, const OptionValue& value) {
  const auto number = positive_number(value.text);
  if (!number || *number > MAX_SCREENSHOT_SCALE) {
    return "--screenshot-scale takes a whole number from 1 to " +
           std::to_string(MAX_SCREENSHOT_SCALE) + ", not " + quoted_input(value.text);
  }
  options.screenshot_scale = *number;
  return {};
}

// A file the run writes.
template <std::string Options::*FIELD>
std::string apply_file(Options& options, const OptionValue& value) {
  if (value.text.empty()) return std::string(value.name) + " needs a file name";
  options.*FIELD = std::string(value.text);
  return {};
}

template <bool Options::*FIELD>
std::string apply_flag(Options& options, const OptionValue&) {
  options.*FIELD = true;
  return {};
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
      options.chart_kind == ChartKind::Map) {
    return "--compare=analytic shows nothing on a map; add --compare-log=FILE";
  }
  for (const auto& [word, field] : COMPARISONS) {
    if (field == &Options::compare_analytic || !(options.*field)) continue;
    if (!chart) return "--compare=" + std::string(word) + " needs --chart=FILE to show it";
    if (options.chart_kind == ChartKind::Map) {
      return "--compare=" + std::string(word) + " shows nothing on a map";
    }
  }
  if (options.chart_kind_given && !chart) return "--chart-kind needs --chart=FILE";
  if (!options.chart_nodes.empty() && options.chart_kind != ChartKind::History) {
    return "--nodes is for --chart-kind=history";
  }
  if (chart && !chart_format_for(options.chart)) {
    return "--chart makes PNG, SVG or PDF by the name's ending (.png, .svg, .pdf), not " +
           quoted_input(options.chart);
  }
  return {};
}

// Every option. The help of each is --help's lines for it; the manual page is made from them.
const std::vector<OptionSpec> OPTIONS = {
    {.name = "--ui",
     .syntax = "auto|window|terminal|none",
     .help = "where the run is shown (default: auto, a window when one can be\n"
             "opened, else the terminal); none: no display and no keyboard, the\n"
             "keys come only from --keys",
     .apply = apply_named<UI_CHOICES, &Options::ui>,
     .words = words_of<UI_CHOICES>},
    {.name = "--keys",
     .syntax = "KEYS",
     .help = "keys typed ahead, in order, before any from the keyboard;\n"
             "escapes: \\\\ \\e (Esc) \\r (Enter) \\t \\b and \\xHH (one byte); \\x00\n"
             "and the byte after it make an extended key (\\x00H is the Up\n"
             "arrow); the keys after \\{N} come only when the batches have run\n"
             "N steps (\\{0}: before the first); with --ui=none the run ends\n"
             "when it waits for a key and these have run out",
     .apply = apply_keys,
     .at_file = true,
     .at_file_help = "the same from a file, such as --key-log writes; its line ends\n"
                     "are not keys (write \\x40 for an @ as the first key)"},
    {.name = "--faces",
     .syntax = "LEFT[,RIGHT]",
     .help = "answer the side questions: I, or F and a digit, for the left\n"
             "face and then the right (F9,I); a face not given is keyed",
     .apply = apply_faces,
     .words = face_words,
     .list = true,
     .at_file = true},
    {.name = "--profile",
     .syntax = "SPEC",
     .help = "type the 100 digits of the profile when the sweep starts, ahead\n"
             "of any other key: 100 digits, or runs of a digit, x and a count\n"
             "that give 100 nodes (0x33,5x34,0x33), or a preset, or @FILE\n"
             "holding one of those; the presets:",
     .apply = apply_profile,
     .words = preset_words,
     .at_file = true},
    {.name = "--stop-after",
     .syntax = "N",
     .help = "press a key while the trace of batch N is drawn, so that the run\n"
             "stops before batch N+1 (N from 1 to 32; default: no such key)",
     .apply = apply_stop_after},
    {.name = "--screenshot",
     .syntax = "FILE",
     .help = "save the screen as a PNG when the run ends: 320x200 pixels in\n"
             "the graphics mode, 8x8 pixels a character in the text mode",
     .apply = apply_file<&Options::screenshot>},
    {.name = "--screenshot-scale",
     .syntax = "N",
     .help = "scale the screenshot N times with sharp pixels, stretched to\n"
             "the 4:3 shape of the old display (default: 1, the screen's\n"
             "own pixels; N up to 16)",
     .apply = apply_screenshot_scale},
    {.name = "--profile-log",
     .syntax = "FILE",
     .help = "write the profile as CSV: the entered profile and a row after\n"
             "every batch, each row as soon as it is known",
     .apply = apply_file<&Options::profile_log>},
    {.name = "--key-log",
     .syntax = "FILE",
     .help = "write the keys that reached the program as --keys=@FILE reads\n"
             "them, so that they run the same run again",
     .apply = apply_file<&Options::key_log>},
    {.name = "--pace",
     .syntax = "N|max",
     .help = "run at most N conduction steps a second; max: as fast as the\n"
             "machine goes (default: in a window or a terminal the speed of\n"
             "the PC the program was written for, 40 steps a second; with\n"
             "--ui=none as fast as it goes)",
     .apply = apply_pace,
     .words = words_of<PACE_WORDS>},
    {.name = "--hold",
     .syntax = "yes|no",
     .help = "after the end, keep the last picture with a line saying how the\n"
             "run ended: R runs the same keys again, G the same going on past\n"
             "the stop, any other key leaves (default: yes; --ui=none never holds)",
     .apply = apply_named<YES_NO, &Options::hold>,
     .words = words_of<YES_NO>},
    {.name = "--status",
     .syntax = "yes|no",
     .help = "a status line beside the screen: the node of the sweep, then\n"
             "the batch, the steps and the time they stand for (default: yes)",
     .apply = apply_named<YES_NO, &Options::status>,
     .words = words_of<YES_NO>},
    {.name = "--diffusion-number",
     .syntax = "K",
     .help = "NOT THE ORIGINAL PROGRAM: step with the diffusion number K (above\n"
             "0 and at most 1, kept as a single) in place of the original 0.4;\n"
             "above 0.5 the scheme is unstable, the high modes grow until the\n"
             "traces leave the plot and the temperatures pass the range of a\n"
             "single (the log then shows inf and nan), and the run goes on to\n"
             "its usual end",
     .apply = apply_diffusion_number},
    {.name = "--chart",
     .syntax = "FILE",
     .help = "draw a chart of the run when it ends: PNG, SVG or PDF by the\n"
             "name's ending, the same keys giving the same file",
     .apply = apply_file<&Options::chart>},
    {.name = "--chart-kind",
     .syntax = "profiles|history|map",
     .help = "profiles (the default): every trace across the wall, coloured by\n"
             "batch, its Fourier number in the legend; history: temperature\n"
             "against time at the nodes of --nodes, a mark at every batch;\n"
             "map: position against time (log scale), coloured by temperature",
     .apply = apply_chart_kind,
     .words = words_of<CHART_KINDS>},
    {.name = "--nodes",
     .syntax = "N,N,...",
     .help = "the nodes of a history, 0 to 101 (default: 1,50,100)",
     .apply = apply_nodes},
    {.name = "--compare",
     .syntax = "analytic|steady|implicit",
     .help = "set beside the run, one or more with commas between: analytic,\n"
             "the exact solution of the heat equation for the same faces and\n"
             "the same initial profile (its Fourier series, the profile taken\n"
             "as straight between the nodes), dashed in each trace's colour on\n"
             "the chart and in the log of --compare-log, with the steady state;\n"
             "steady, the steady state the wall tends to, as a line; implicit,\n"
             "the same profile stepped by the implicit Crank-Nicolson scheme\n"
             "with the same K, in short dashes, stable where the explicit one\n"
             "is not",
     .apply = apply_compare,
     .words = words_of<COMPARISONS>,
     .list = true},
    {.name = "--compare-log",
     .syntax = "FILE",
     .help = "write the comparison as CSV: the profile log's columns, then the\n"
             "time (K x steps), the Fourier number, the largest difference from\n"
             "the exact solution and its node, and the exact solution exact0 to\n"
             "exact101",
     .apply = apply_file<&Options::compare_log>},
    {.name = "--wall",
     .syntax = "MATERIAL,THICKNESS",
     .help = "a real wall: each trace's time also in seconds, minutes, hours or\n"
             "days, in the status line, the charts and a last column of the\n"
             "logs (seconds); MATERIAL is aluminium, brick, concrete, copper,\n"
             "glass, granite, oak, stainless, steel or water, or a diffusivity\n"
             "in m^2/s (4.5e-7); THICKNESS with its unit, m, cm or mm\n"
             "(brick,30cm; steel,5mm; concrete,0.2m)",
     .apply = apply_wall},
    {.name = "--help", .help = "show this help and exit", .apply = apply_flag<&Options::help>},
    {.name = "--version",
     .help = "show the version and exit",
     .apply = apply_flag<&Options::version>},
    {.name = "--list-options", .apply = apply_flag<&Options::list_options>, .hidden = true},
};

const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& spec : OPTIONS) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

// One entry of --help: the form, then its lines from the 21st column, beside the form where it
// leaves two spaces before them (help2man needs the two to tell the form from the words).
void add_help_entry(std::string& out, std::string_view form, std::string_view lines) {
  constexpr std::size_t COLUMN = 21;
  std::string head = "  " + std::string(form);
  if (head.size() + 2 <= COLUMN) {
    head.resize(COLUMN, ' ');
  } else {
    head += "\n" + std::string(COLUMN, ' ');
  }
  out += head;
  for (std::size_t from = 0;;) {
    const std::size_t end = lines.find('\n', from);
    out += std::string(lines.substr(from, end - from)) + "\n";
    if (end == std::string_view::npos) return;
    from = end + 1;
    out += std::string(COLUMN, ' ');
  }
}

// The values an option knows by name, for --help and the completion; none where it knows none.
std::vector<OptionWord> known_words(const OptionSpec& spec) {
  return spec.words != nullptr ? spec.words() : std::vector<OptionWord>();
}

// Each form that --help gives an entry, as NAME or NAME=SYNTAX.
std::string form_of(const OptionSpec& spec, std::string_view syntax) {
  return std::string(spec.name) + (syntax.empty() ? "" : "=" + std::string(syntax));
}

}  // namespace

const std::vector<OptionSpec>& option_table() { return OPTIONS; }

int console_pace(const Options& options, bool interactive) {
  if (options.pace == PACE_MAX) return 0;
  if (options.pace > 0) return options.pace;
  return interactive ? PC_STEPS_PER_SECOND : 0;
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
    const OptionSpec* spec = find_option(name);
    if (spec == nullptr) return fail("unknown option " + quoted_input(arg));
    OptionValue value{name, {}, read_files};
    if (spec->syntax.empty()) {
      if (equals != std::string_view::npos) return fail(std::string(name) + " takes no value");
    } else if (equals != std::string_view::npos) {
      value.text = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value.text = args[++i];
    } else {
      return fail(std::string(name) + " needs a value");
    }
    if (std::string why = spec->apply(parsed.options, value); !why.empty()) return fail(why);
  }
  if (std::string why = mismatch(parsed.options); !why.empty()) return fail(why);
  return parsed;
}

std::string help_text() {
  std::string options;
  for (const OptionSpec& spec : OPTIONS) {
    if (spec.hidden) continue;
    add_help_entry(options, form_of(spec, spec.syntax), spec.help);
    // The words that need a few words of their own, such as the presets, listed under it.
    for (const OptionWord& word : known_words(spec)) {
      if (word.what.empty()) continue;
      options += std::string(23, ' ') + std::string(word.word) +
                 std::string(word.word.size() < 11 ? 11 - word.word.size() : 1, ' ') +
                 std::string(word.what) + "\n";
    }
    if (!spec.at_file_help.empty())
      add_help_entry(options, form_of(spec, "@FILE"), spec.at_file_help);
  }
  return R"(Usage: tervanok [OPTION]...
Watch heat spread through a plane wall: choose insulated or fixed faces, key in a
temperature profile digit by digit, and see the profile traced after every batch of steps.

Options:
)" + options +
         R"(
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

Report bugs on the issue tracker of the tervanok project.
)";
}

std::string version_text(std::string_view version) {
  return "tervanok " + std::string(version) + R"(
Copyright (C) 2026 The tervanok developers
License MIT: the MIT licence, given in full beside the program's README.
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law.

Written by the tervanok developers.
)";
}

std::string option_listing() {
  std::string out;
  for (const OptionSpec& spec : OPTIONS) {
    if (spec.hidden) continue;
    out += std::string(spec.name) + (spec.syntax.empty() ? "" : "=");
    if (spec.syntax.size() >= 4 && spec.syntax.substr(spec.syntax.size() - 4) == "FILE") {
      out += " :file";
    }
    if (spec.at_file) out += " :@file";
    if (spec.list) out += " :list";
    for (const OptionWord& word : known_words(spec)) {
      out += " " + std::string(word.word);
    }
    out += "\n";
  }
  return out;
}

}  // namespace tervanok
