// The command line: every option, its forms and its faults.
#include "app/options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/read_file.hpp"

namespace tervanok {
namespace {

TEST(CommandLine, TakesEveryOptionInBothForms) {
  const ParsedCommandLine parsed =
      parse_command_line({"--ui=none", "--keys", "ab\\r", "--stop-after=3", "--screenshot", "s.png",
                          "--profile-log=p.csv", "--pace", "250"});
  ASSERT_EQ(parsed.error, "");
  const Options& o = parsed.options;
  EXPECT_EQ(o.ui, UiChoice::None);
  EXPECT_EQ(o.keys, (KeyRecord{Key::character('a'), Key::character('b'), Key::character(13)}));
  EXPECT_EQ(o.stop_after, 3);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.profile_log, "p.csv");
  EXPECT_EQ(o.pace, 250);
  EXPECT_FALSE(o.help);

  const Options defaults = parse_command_line({}).options;
  EXPECT_EQ(defaults.ui, UiChoice::Auto);
  EXPECT_EQ(defaults.stop_after, 0);
  EXPECT_EQ(defaults.pace, 0);
  EXPECT_EQ(parse_command_line({"--stop-after=32"}).options.stop_after, 32);  // the last batch
  EXPECT_TRUE(parse_command_line({"--help"}).options.help);
  EXPECT_TRUE(parse_command_line({"--version"}).options.version);
  for (const auto& [word, ui] :
       std::vector<std::pair<std::string, UiChoice>>{{"auto", UiChoice::Auto},
                                                     {"window", UiChoice::Window},
                                                     {"terminal", UiChoice::Terminal}}) {
    EXPECT_EQ(parse_command_line({"--ui=" + word}).options.ui, ui);
  }
}

TEST(CommandLine, TheDiffusionNumberIsTheNearestSingleAboveZeroToOne) {
  EXPECT_FALSE(parse_command_line({}).options.diffusion_number.has_value());
  const std::pair<const char*, float> taken[] = {
      {"0.6", 0.6f},  {"1", 1.0f},          {"0.5", 0.5f},    {".25", 0.25f},
      {"4e-1", 0.4f}, {"1.00000001", 1.0f}, {"1E-40", 1e-40f}};
  for (const auto& [text, k] : taken) {
    const ParsedCommandLine parsed =
        parse_command_line({std::string("--diffusion-number=") + text});
    ASSERT_EQ(parsed.error, "") << text;
    EXPECT_EQ(parsed.options.diffusion_number, k) << text;
  }
  for (const char* text : {"0", "-0.5", "1.0000001", "2", "nan", "inf", "0x1p-1", "", ".", "0.4x",
                           "1e-50", "1e", " 0.5", "+0.5"}) {
    const ParsedCommandLine parsed =
        parse_command_line({std::string("--diffusion-number=") + text});
    EXPECT_EQ(parsed.error, std::string("--diffusion-number takes a number above 0 and at most 1, "
                                        "not '") +
                                text + "' (see 'tervanok --help')")
        << text;
  }
}

TEST(CommandLine, TakesAChartWithItsKindNodesAndComparison) {
  const ParsedCommandLine parsed =
      parse_command_line({"--chart=h.PDF", "--chart-kind", "history", "--nodes=0,50,101,50,0",
                          "--compare=analytic", "--compare-log", "c.csv"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.options.chart, "h.PDF");
  EXPECT_EQ(parsed.options.chart_kind, ChartKind::History);
  // A node asked again is the one line it already has.
  EXPECT_EQ(parsed.options.chart_nodes, (std::vector<int>{0, 50, 101}));
  EXPECT_EQ(parse_command_line({"--chart=h.png", "--chart-kind=history", "--nodes=50,50,50"})
                .options.chart_nodes,
            (std::vector<int>{50}));
  EXPECT_TRUE(parsed.options.compare_analytic);
  EXPECT_EQ(parsed.options.compare_log, "c.csv");
  const Options defaults = parse_command_line({"--chart=p.svg"}).options;
  EXPECT_EQ(defaults.chart_kind, ChartKind::Profiles);
  EXPECT_TRUE(defaults.chart_nodes.empty());
  EXPECT_FALSE(defaults.compare_analytic);
  const Options several =
      parse_command_line({"--chart=p.svg", "--compare=implicit,steady"}).options;
  EXPECT_TRUE(several.compare_implicit && several.compare_steady && !several.compare_analytic);
  // The map takes the comparison when there is a log to show it.
  EXPECT_EQ(parse_command_line(
                {"--chart=m.png", "--chart-kind=map", "--compare=analytic", "--compare-log=c.csv"})
                .error,
            "");
}

TEST(CommandLine, RefusesEachFaultWithOneLineNamingIt) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::string help = " (see 'tervanok --help')";
  // The range each says is the one it takes, too large a number included.
  const std::string stop_after =
      "--stop-after takes a whole number from 1 up to 32, the last batch of a run, not ";
  const std::string pace = "--pace takes a whole number from 1 to 2147483647 or max, not ";
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"plot.png"}, "unknown option 'plot.png'"},
      {{"--ui=tv"}, "--ui takes auto, window, terminal or none, not 'tv'"},
      {{"--ui="}, "--ui takes auto, window, terminal or none, not ''"},
      {{"--keys=\\x4"}, "--keys: '\\x' wants two hexadecimal digits, as in \\x1b"},
      {{"--stop-after=-1"}, stop_after + "'-1'"},
      {{"--stop-after=0"}, stop_after + "'0'"},
      {{"--stop-after=3x"}, stop_after + "'3x'"},
      {{"--stop-after=33"}, stop_after + "'33'"},
      {{"--stop-after=99999999999"}, stop_after + "'99999999999'"},
      {{"--pace=abc"}, pace + "'abc'"},
      {{"--pace=0"}, pace + "'0'"},
      {{"--pace=MAX"}, pace + "'MAX'"},
      {{"--pace=2147483648"}, pace + "'2147483648'"},
      {{"--hold=maybe"}, "--hold takes yes or no, not 'maybe'"},
      {{"--hold"}, "--hold needs a value"},
      {{"--status="}, "--status takes yes or no, not ''"},
      {{"--screenshot="}, "--screenshot needs a file name"},
      {{"--profile-log"}, "--profile-log needs a value"},
      {{"--help=yes"}, "--help takes no value"},
      {{"--compare=numeric"},
       "--compare takes analytic, steady or implicit, not 'numeric' (or several, with commas "
       "between)"},
      {{"--compare=analytic,"},
       "--compare takes analytic, steady or implicit, not 'analytic,' (or several, with commas "
       "between)"},
      {{"--compare=implicit"}, "--compare=implicit needs --chart=FILE to show it"},
      {{"--chart=m.png", "--chart-kind=map", "--compare=steady"},
       "--compare=steady shows nothing on a map"},
      {{"--compare=analytic"},
       "--compare=analytic needs --chart=FILE or --compare-log=FILE to show it"},
      {{"--chart=m.png", "--chart-kind=map", "--compare=analytic"},
       "--compare=analytic shows nothing on a map; add --compare-log=FILE"},
      {{"--chart-kind=map"}, "--chart-kind needs --chart=FILE"},
      {{"--chart=c.png", "--chart-kind=bars"},
       "--chart-kind takes profiles, history or map, not 'bars'"},
      {{"--chart=c.png", "--nodes=1,50"}, "--nodes is for --chart-kind=history"},
      {{"--chart=c.png", "--chart-kind=history", "--nodes=1,102"},
       "--nodes takes node numbers from 0 to 101 with commas between, not '1,102'"},
      {{"--nodes=1,,2"},
       "--nodes takes node numbers from 0 to 101 with commas between, not '1,,2'"},
      {{"--nodes="}, "--nodes takes node numbers from 0 to 101 with commas between, not ''"},
      {{"--chart=c.jpg"},
       "--chart makes PNG, SVG or PDF by the name's ending (.png, .svg, .pdf), not 'c.jpg'"},
      {{"--compare-log=c.csv"}, "--compare-log needs --compare=analytic"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = parse_command_line(c.args);
    EXPECT_EQ(parsed.error, c.error + help) << c.args[0];
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, WithoutFilesEveryAtFileIsRefusedUnread) {
  for (const char* option : {"--keys", "--faces", "--profile"}) {
    const std::string arg = std::string(option) + "=@/dev/zero";
    EXPECT_EQ(parse_command_line({arg}, false).error,
              std::string(option) + ": this page reads no files; give the value itself" +
                  " (see 'tervanok --help')")
        << option;
  }
  EXPECT_EQ(parse_command_line({"--profile=step", "--faces=I", "--keys=\\{3}x"}, false).error, "");
}

TEST(CommandLine, PaceHoldAndStatusAndThePaceEachDisplayRunsAt) {
  struct Case {
    std::vector<std::string> args;
    int window_pace;  // in a window or a terminal
    int script_pace;  // with --ui=none
    bool hold;
    bool status;
  };
  const Case cases[] = {
      {{}, PC_STEPS_PER_SECOND, 0, true, true},
      {{"--pace=max"}, 0, 0, true, true},
      {{"--pace=250"}, 250, 250, true, true},
      {{"--pace=max", "--pace=7"}, 7, 7, true, true},
      {{"--hold=no"}, PC_STEPS_PER_SECOND, 0, false, true},
      {{"--hold", "yes", "--status=no"}, PC_STEPS_PER_SECOND, 0, true, false},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = parse_command_line(c.args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(console_pace(parsed.options, true), c.window_pace);
    EXPECT_EQ(console_pace(parsed.options, false), c.script_pace);
    EXPECT_EQ(parsed.options.hold, c.hold);
    EXPECT_EQ(parsed.options.status, c.status);
  }
}

// Each form of an option as --help gives it an entry: NAME or NAME=SYNTAX, and NAME=@FILE.
std::vector<std::string> table_forms() {
  std::vector<std::string> forms;
  for (const OptionSpec& spec : option_table()) {
    if (spec.hidden) continue;
    const std::string name(spec.name);
    forms.push_back(spec.syntax.empty() ? name : name + "=" + std::string(spec.syntax));
    if (!spec.at_file_help.empty()) forms.push_back(name + "=@FILE");
  }
  return forms;
}

TEST(OptionTable, EveryWordOfferedIsTakenAndHelpShowsEveryForm) {
  const std::string help = help_text();
  for (const std::string& form : table_forms()) {
    EXPECT_NE(help.find("\n  " + form + (form.find('=') == std::string::npos ? " " : "")),
              std::string::npos)
        << form;
  }
  for (const OptionSpec& spec : option_table()) {
    if (spec.words == nullptr) continue;
    for (const OptionWord& word : spec.words()) {
      const std::string value(word.word);
      // Beside what the option needs to mean something, so that only the word can be refused.
      const ParsedCommandLine parsed = parse_command_line(
          {"--chart=c.png", "--compare-log=c.csv", "--compare=analytic",
           std::string(spec.name) + "=" + value + (spec.list ? "," + value : "")});
      EXPECT_EQ(parsed.error, "") << spec.name << "=" << value;
    }
  }
  // The listing names every option a person may give, and no hidden one.
  const std::string listing = option_listing();
  EXPECT_NE(listing.find("--compare= :list analytic steady implicit\n"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("--keys= :@file\n"), std::string::npos) << listing;
  EXPECT_EQ(listing.find("--list-options"), std::string::npos) << listing;
}

std::string source_file(const std::string& name) {
  return testing::read_file(std::filesystem::path(TERVANOK_SOURCE_DIR) / name);
}

// The README's "Command line" block lists the options of the table, each form in its order.
TEST(OptionTable, TheReadmeListsEveryOption) {
  const std::string readme = source_file("README.md");
  const std::size_t section = readme.find("\n## Command line\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t open = readme.find("```\n", section);
  const std::size_t close = readme.find("\n```", open + 4);
  ASSERT_NE(close, std::string::npos);
  std::vector<std::string> forms;
  std::istringstream block(readme.substr(open, close - open));
  for (std::string line; std::getline(block, line);) {
    if (line.rfind("  --", 0) != 0) continue;
    // The forms at the line's start, with ", " between them: "--help, --version".
    std::istringstream words(line);
    for (std::string word; words >> word && word.rfind("--", 0) == 0;) {
      const bool more = word.back() == ',';
      if (more) word.pop_back();
      forms.push_back(word);
      if (!more) break;
    }
  }
  EXPECT_EQ(forms, table_forms());
}

// And its list of build options names every option(...) of the build.
TEST(OptionTable, TheReadmeNamesEveryBuildOption) {
  const std::string readme = source_file("README.md");
  const std::size_t list = readme.find("\nBuild options: ");
  ASSERT_NE(list, std::string::npos);
  const std::string listed = readme.substr(list, readme.find("\n\n", list) - list);
  const std::string build = source_file("CMakeLists.txt");
  int found = 0;
  for (std::size_t at = 0; (at = build.find("option(TERVANOK_", at)) != std::string::npos; ++at) {
    const std::string name = build.substr(at + 7, build.find(' ', at) - at - 7);
    EXPECT_NE(listed.find("`" + name + "`"), std::string::npos) << name;
    ++found;
  }
  EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace tervanok
