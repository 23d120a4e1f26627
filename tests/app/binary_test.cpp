// The program itself, run as a user runs it: options, statuses, and whole scripted runs read back
// from the files they wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.hpp"
#include "app/profile_spec.hpp"
#include "console/png/png_file.hpp"
#include "console/screen_image.hpp"
#include "console/script/script_frontend.hpp"
#include "driver/run.hpp"
#include "model/conduction.hpp"
#include "support/png_read.hpp"
#include "support/private_dev.hpp"
#include "support/read_file.hpp"
#include "support/temp_folder.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

namespace fs = std::filesystem;

struct Result {
  int status;
  std::string out;
  std::string err;
};

using testing::read_file;

class Binary : public ::testing::Test {
 protected:
  fs::path file(const std::string& name) const { return folder_ / name; }

  // Runs the program with these arguments and no standard input; in a /dev of its own where it
  // names a device.
  Result run(const std::vector<std::string>& args, bool private_dev = false) const {
    std::string command = "'" TERVANOK_BINARY "'";
    for (const std::string& arg : args) {
      std::string quoted;
      for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
      command += " '" + quoted + "'";
    }
    command += " </dev/null >'" + file("out").string() + "' 2>'" + file("err").string() + "'";
    const int raw =
        private_dev ? testing::system_with_private_dev(command) : std::system(command.c_str());
    return Result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(file("out")),
                  read_file(file("err"))};
  }

  testing::TempFolder folder_{"bin"};
};

int lines_in(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// The typical run: the left face fixed at 900, the right insulated, every node 0.
const std::string TYPICAL_KEYS = "f9i" + std::string(100, '0');

TEST_F(Binary, HelpAndTheManualPageListEveryOption) {
  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: tervanok [OPTION]...", 0), 0U);
#ifdef TERVANOK_MANUAL
  std::string manual = read_file(TERVANOK_MANUAL);
  ASSERT_FALSE(manual.empty());
  // troff writes a dash as \-; read it back as the dash it shows.
  for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.erase(at, 1);
  // Its sections, in the order a manual page has them.
  std::vector<std::string> sections;
  std::istringstream lines(manual);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH ", 0) != 0) continue;
    line.erase(0, 4);
    line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
    sections.push_back(line);
  }
  EXPECT_EQ(sections,
            (std::vector<std::string>{"NAME", "SYNOPSIS", "DESCRIPTION", "KEYS", "OPTIONS",
                                      "EXIT STATUS", "ENVIRONMENT", "EXAMPLES", "AUTHOR",
                                      "REPORTING BUGS", "COPYRIGHT", "SEE ALSO"}));
  // The presets are a list under --profile, not options of their own.
  const std::size_t profile = manual.find(".TP\n\\fB--profile\\fR");
  const std::size_t list = manual.find("\n.RS\n", profile);
  const std::size_t list_end = manual.find("\n.RE\n", list);
  ASSERT_NE(list_end, std::string::npos);
  EXPECT_EQ(manual.find("\n.TP\n", profile + 1), manual.find("\n.TP\n", list_end)) << "--profile";
  for (const ProfilePreset& preset : PROFILE_PRESETS) {
    const std::size_t tag = manual.find("\n.B " + std::string(preset.name) + "\n", list);
    EXPECT_LT(tag, list_end) << preset.name;
  }
#endif
  for (const OptionSpec& spec : option_table()) {
    if (spec.hidden) continue;
    const std::string option(spec.name);
    EXPECT_NE(help.out.find("  " + option), std::string::npos) << option;
#ifdef TERVANOK_MANUAL
    EXPECT_NE(manual.find(option), std::string::npos) << option;
#endif
  }
  const Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version, then the copyright and the licence, as GNU programs give them.
  EXPECT_EQ(version.out.rfind("tervanok ", 0), 0U);
  EXPECT_NE(version.out.find("\nCopyright (C) "), std::string::npos) << version.out;
  EXPECT_NE(version.out.find("\nLicense MIT: "), std::string::npos) << version.out;
}

TEST_F(Binary, ABadCommandLineIsStatusTwoAndOneLine) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--bogus"},
                                             {"--keys=\\x4"},
                                             {"--stop-after=-1"},
                                             {"--pace=abc"},
                                             {"--ui=tv"},
                                             {"--ui=none", "--screenshot"}}) {
    const Result result = run(args);
    EXPECT_EQ(result.status, 2) << args[0];
    EXPECT_EQ(lines_in(result.err), 1) << result.err;
    EXPECT_EQ(result.err.rfind("tervanok: ", 0), 0U) << result.err;
    EXPECT_NE(result.err.find("--help"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(Binary, AnUnwritableFileFailsBeforeTheRunStarts) {
  const std::string missing = file("no-such-folder/x").string();
  for (const char* option : {"--screenshot=", "--profile-log="}) {
    // Were the run started, its keys running out would say so too.
    const Result result = run({"--ui=none", option + missing});
    EXPECT_EQ(result.status, 1) << option;
    EXPECT_EQ(lines_in(result.err), 1) << result.err;
    EXPECT_NE(result.err.find(missing), std::string::npos) << result.err;
  }
}

TEST_F(Binary, KeysRunningOutEndTheRunWithALineSayingSo) {
  const Result result = run({"--ui=none", "--keys=f9"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "tervanok: the keys of --keys have run out; the run ends here\n");
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::stringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    rows.push_back(fields);
  }
  return rows;
}

float single(const std::string& field) {
  float value = 0;
  std::from_chars(field.data(), field.data() + field.size(), value);
  return value;
}

TEST_F(Binary, TheTypicalRunStopsAfterItsBatchAndWritesWhatItShowed) {
  const Result result = run({"--ui=none", "--keys=" + TYPICAL_KEYS, "--stop-after=3",
                             "--screenshot=" + file("plot.png").string(),
                             "--profile-log=" + file("plot.csv").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");

  // The profile log: the entered profile and three batches, each exactly as the step computes.
  const auto rows = csv_rows(read_file(file("plot.csv")));
  ASSERT_EQ(rows.size(), 5U);
  EXPECT_EQ(rows[0][0], "batch");
  EXPECT_EQ(rows[0].size(), 104U);
  RunState state = testing::constants_set();
  state.temp[0] = state.next_temp[0] = 900.0f;
  state.right_mode = SideMode::Insulated;
  const long steps[] = {0, 8, 18, 32};
  long done = 0;
  for (std::size_t batch = 0; batch < 4; ++batch) {
    for (; done < steps[batch]; ++done) advance_one_step(state);
    ASSERT_EQ(rows[batch + 1].size(), 104U);
    EXPECT_EQ(rows[batch + 1][0], std::to_string(batch));
    EXPECT_EQ(rows[batch + 1][1], std::to_string(steps[batch]));
    for (std::size_t i = 0; i < NODE_COUNT; ++i) {
      ASSERT_EQ(single(rows[batch + 1][i + 2]), state.temp[i])
          << "batch " << batch << " node " << i;
    }
  }

  // The screenshot: the plot with its frame and four traces, in the console's colours.
  const Image shot = testing::read_png(file("plot.png").string());
  ASSERT_EQ(shot.width, 320);
  ASSERT_EQ(shot.height, 200);
  const std::uint32_t black = 0x000000, blue = 0x0000AA, light_green = 0x55FF55,
                      light_red = 0xFF5555;
  EXPECT_EQ(shot.at(0, 100), light_green);   // the left face
  EXPECT_EQ(shot.at(319, 50), light_green);  // the right face
  EXPECT_EQ(shot.at(32, 10), blue);          // a grid column, where no trace is
  EXPECT_EQ(shot.at(200, 199), light_red);   // the nodes at 0 along the bottom
  EXPECT_EQ(shot.at(200, 150), black);
  EXPECT_EQ(shot.at(1, 70), light_red);  // the sweep's first segment falls from 900 to 0
}

TEST_F(Binary, ARunLeftAloneEndsWithTheOverflowReportOverThePlot) {
  const Result result =
      run({"--ui=none", "--keys=" + TYPICAL_KEYS, "--screenshot=" + file("end.png").string(),
           "--profile-log=" + file("end.csv").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto rows = csv_rows(read_file(file("end.csv")));
  ASSERT_EQ(rows.size(), 34U);
  EXPECT_EQ(rows.back()[0], "32");
  EXPECT_EQ(rows.back()[1], "118046");

  // The same run in this process, to compare the picture pixel for pixel.
  ScriptFrontend frontend;
  Console console(frontend);
  testing::type(console, TYPICAL_KEYS);
  RunObserver none;
  const ProgramEnd end = testing::run_to_end([&] { run_program(console, none); });
  EXPECT_EQ(end.reason, EndReason::Overflow);
  EXPECT_EQ(testing::row_text(console.screen(), 2), "Overflow in module TERVANOK at address  ");
  EXPECT_EQ(testing::row_text(console.screen(), 5, 1, 31), "Hit any key to return to system");
  const Image shot = testing::read_png(file("end.png").string());
  EXPECT_EQ(shot.rgb, render_screen(console.screen()).rgb);
}

TEST_F(Binary, ScreenshotsScaleToTheShapeOfTheOldDisplay) {
  struct Case {
    const char* name;
    std::string keys;
    int width, height;  // unscaled
  };
  const Case cases[] = {{"title", "", 640, 200}, {"plot", TYPICAL_KEYS, 320, 200}};
  for (const Case& c : cases) {
    const std::vector<std::string> args = {"--ui=none", "--keys=" + c.keys, "--stop-after=2"};
    std::vector<std::string> plain_args = args;
    plain_args.push_back("--screenshot=" + file("plain.png").string());
    std::vector<std::string> scaled_args = args;
    scaled_args.push_back("--screenshot=" + file("scaled.png").string());
    scaled_args.push_back("--screenshot-scale=3");
    ASSERT_EQ(run(plain_args).status, 0);
    ASSERT_EQ(run(scaled_args).status, 0);
    const Image plain = testing::read_png(file("plain.png").string());
    const Image scaled = testing::read_png(file("scaled.png").string());
    ASSERT_EQ(plain.width, c.width) << c.name;
    ASSERT_EQ(plain.height, c.height) << c.name;
    ASSERT_EQ(scaled.width, 3 * c.width) << c.name;
    ASSERT_EQ(scaled.height, 3 * c.width * 3 / 4) << c.name;  // 4:3
    for (int y = 0; y < scaled.height; ++y) {
      for (int x = 0; x < scaled.width; ++x) {
        ASSERT_EQ(scaled.at(x, y), plain.at(x / 3, y * c.height / scaled.height))
            << c.name << " " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(run({"--screenshot-scale=17"}).status, 2);
  EXPECT_EQ(run({"--screenshot-scale=0"}).status, 2);
}

TEST_F(Binary, TheReadmePicturesAreWhatTheProgramMakesToday) {
  const fs::path source = TERVANOK_SOURCE_DIR;
  const std::string readme = read_file(source / "README.md");
  ASSERT_NE(readme.find("docs/make-screenshots"), std::string::npos);
  // The window's picture loads SDL's drivers, which keep memory past the leak check's reach;
  // the scripted runs' own memory is checked by every other test.
  const std::string command =
      "ASAN_OPTIONS=detect_leaks=0 '" + (source / "docs/make-screenshots").string() +
      "' '" TERVANOK_BINARY "' '" + folder_.path().string() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<std::string> pictures = {"title.png", "plot.png"};
#ifdef TERVANOK_HAVE_CHARTS
  for (const char* chart :
       {"chart-profiles.png", "chart-history.png", "chart-map.png", "chart-implicit.png"}) {
    pictures.emplace_back(chart);
  }
#endif
  // The window's picture, where the machine has a display to make it on.
  if (fs::exists(file("window.png"))) pictures.emplace_back("window.png");
  for (const std::string& picture : pictures) {
    EXPECT_NE(readme.find("docs/" + picture), std::string::npos) << picture;
    const Image kept = testing::read_png((source / "docs" / picture).string());
    const Image today = testing::read_png(file(picture).string());
    ASSERT_GT(today.width, 0) << picture;
    EXPECT_EQ(kept.width, today.width) << picture;
    EXPECT_EQ(kept.height, today.height) << picture;
    EXPECT_TRUE(kept.rgb == today.rgb)
        << picture << " is stale: remake it with docs/make-screenshots";
  }
}

TEST_F(Binary, TheDiffusionNumberLeftOutIsTheOriginalBitForBit) {
  const auto logged = [this](const std::string& name, std::vector<std::string> extra) {
    std::vector<std::string> args = {
        "--ui=none",
        "--keys=f9f0" + std::string(33, '0') + std::string(34, '5') + std::string(33, '0'),
        "--profile-log=" + file(name + ".csv").string(),
        "--screenshot=" + file(name + ".png").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(run(args).status, 0) << name;
    return read_file(file(name + ".csv")) + read_file(file(name + ".png"));
  };
  const std::string original = logged("original", {});
  EXPECT_EQ(logged("written", {"--diffusion-number=0.4"}), original);
  EXPECT_EQ(logged("as a single", {"--diffusion-number=0.4000000059604645"}), original);
  EXPECT_NE(logged("smaller", {"--diffusion-number=0.3"}), original);
}

// Up to 0.5 every step is a weighted mean and the profile stays within the keyed range; past it
// the alternating mode grows by |1 - 4K| a step until the singles overflow to infinity and then
// NaN. The run goes on all the same, its traces clipped at the screen's edges, to its usual
// "Overflow" end; the log shows inf and nan as they are.
TEST_F(Binary, TheDiffusionNumberThroughAWholeRun) {
  struct Case {
    const char* k;
    bool bounded;
  };
  for (const Case c : {Case{"0.5", true}, Case{"0.6", false}, Case{"1", false}}) {
    const Result result =
        run({"--ui=none", "--keys=" + TYPICAL_KEYS, "--diffusion-number=" + std::string(c.k),
             "--profile-log=" + file("k.csv").string(), "--screenshot=" + file("k.png").string()});
    ASSERT_EQ(result.status, 0) << c.k << ": " << result.err;
    EXPECT_EQ(result.err, "") << c.k;
    const auto rows = csv_rows(read_file(file("k.csv")));
    ASSERT_EQ(rows.size(), 34U) << c.k;
    EXPECT_EQ(rows.back()[1], "118046") << c.k;
    bool within = true;
    bool infinite = false;
    bool not_a_number = false;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), 104U);
      for (std::size_t i = 2; i < rows[r].size(); ++i) {
        const float t = single(rows[r][i]);
        within = within && t >= 0.0f && t <= 900.0f;
        infinite = infinite || rows[r][i].find("inf") != std::string::npos;
        not_a_number = not_a_number || std::isnan(t);
      }
      // The fixed face keeps its temperature whatever its neighbours do.
      EXPECT_EQ(rows[r][2], "900") << c.k << " row " << r;
    }
    EXPECT_EQ(within, c.bounded) << c.k;
    EXPECT_EQ(infinite || not_a_number, !c.bounded) << c.k;
    EXPECT_EQ(not_a_number, !c.bounded) << c.k;
    // The "Overflow" report over the plot, as at the end of every run left alone.
    const Image shot = testing::read_png(file("k.png").string());
    ASSERT_EQ(shot.width, 320) << c.k;
  }
}

// A window shows the emulated screen as every front end does: at K = 0.6 a run in a window (on
// SDL's offscreen driver, asked for by name) computes and draws what the scripted run does, and
// ends as it does.
TEST_F(Binary, AnUnstableRunInAWindowIsTheScriptedOne) {
  const auto args_for = [this](const std::string& ui) {
    return std::vector<std::string>{"--ui=" + ui,
                                    "--keys=" + TYPICAL_KEYS,
                                    "--stop-after=12",
                                    "--diffusion-number=0.6",
                                    "--pace=max",
                                    "--hold=no",
                                    "--profile-log=" + file(ui + ".csv").string(),
                                    "--screenshot=" + file(ui + ".png").string()};
  };
  ASSERT_EQ(run(args_for("none")).status, 0);
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The graphics drivers that SDL loads keep memory past the leak check's reach.
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  const Result window = run(args_for("window"));
  if (window.err.find("has no window") != std::string::npos) GTEST_SKIP() << window.err;
  ASSERT_EQ(window.status, 0) << window.err;
  const std::string log = read_file(file("none.csv"));
  EXPECT_NE(log.find("nan"), std::string::npos);
  EXPECT_EQ(read_file(file("window.csv")), log);
  EXPECT_EQ(read_file(file("window.png")), read_file(file("none.png")));
}

// The wall of the README's handout figure: both faces fixed, the middle third at 500.
const std::string HANDOUT_KEYS =
    "f9f0" + std::string(33, '0') + std::string(34, '5') + std::string(33, '0');

TEST_F(Binary, TheComparisonLogHasTheProfileLogsColumnsAndTheExactSolution) {
  const Result result =
      run({"--ui=none", "--keys=" + HANDOUT_KEYS, "--stop-after=12", "--compare=analytic",
           "--compare-log=" + file("c.csv").string(), "--profile-log=" + file("p.csv").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto logged = csv_rows(read_file(file("p.csv")));
  const auto compared = csv_rows(read_file(file("c.csv")));
  ASSERT_EQ(compared.size(), 14U);
  ASSERT_EQ(logged.size(), compared.size());
  const std::vector<std::string> extra = {"time", "fourier", "max_difference",
                                          "max_difference_node", "exact0"};
  ASSERT_EQ(compared[0].size(), 104U + 4 + 102);
  for (std::size_t i = 0; i < extra.size(); ++i) EXPECT_EQ(compared[0][104 + i], extra[i]);
  EXPECT_EQ(compared[0].back(), "exact101");
  double first = 0.0;
  for (std::size_t r = 0; r < compared.size(); ++r) {
    ASSERT_EQ(compared[r].size(), compared[0].size()) << r;
    // The profile log's own fields, as it writes them.
    for (std::size_t i = 0; i < 104; ++i) EXPECT_EQ(compared[r][i], logged[r][i]) << r << " " << i;
    if (r == 0) continue;  // the header
    if (r == 1) {
      // The profile as keyed in is the exact solution's start.
      EXPECT_EQ(compared[r][106], "0");
      continue;
    }
    const double steps = std::stod(compared[r][1]);
    EXPECT_NEAR(std::stod(compared[r][104]), 0.4f * steps, 1e-6 * steps);
    EXPECT_NEAR(std::stod(compared[r][105]), 0.4f * steps / (101.0 * 101.0), 1e-9 * steps);
    // The largest difference is the largest of the row's own columns, at the node it names.
    double largest = 0.0;
    for (std::size_t i = 0; i < NODE_COUNT; ++i) {
      const double difference =
          std::fabs(double(single(compared[r][2 + i])) - std::stod(compared[r][108 + i]));
      largest = std::max(largest, difference);
    }
    const double said = std::stod(compared[r][106]);
    EXPECT_NEAR(said, largest, 1e-5) << r;
    const std::size_t node = std::stoul(compared[r][107]);
    EXPECT_NEAR(
        std::fabs(double(single(compared[r][2 + node])) - std::stod(compared[r][108 + node])), said,
        1e-5);
    // The scheme at K = 0.4 stays within a few degrees of the exact solution, and closer as the
    // profile smooths out.
    if (r == 2) first = said;
    EXPECT_LT(said, 5.0) << r;
  }
  EXPECT_EQ(compared[2][106].substr(0, 3), "4.3");
  EXPECT_LT(std::stod(compared.back()[106]), first / 10);

  // Past the stability limit the run leaves the exact solution for good.
  ASSERT_EQ(run({"--ui=none", "--keys=" + HANDOUT_KEYS, "--diffusion-number=0.6",
                 "--compare=analytic", "--compare-log=" + file("c.csv").string()})
                .status,
            0);
  const auto unstable = csv_rows(read_file(file("c.csv")));
  ASSERT_EQ(unstable.size(), 34U);
  EXPECT_EQ(unstable.back()[106], "nan");
}

// A real wall adds one column, the time in seconds, to both logs; every other byte is as it is
// without. Brick's time scale for 30 cm is 0.09 m² / (0.72 / (1920 x 835)) m²/s = 200400 s.
TEST_F(Binary, AWallAddsTheTimeInSecondsAsTheLogsLastColumn) {
  const std::vector<std::string> common = {"--ui=none", "--keys=" + HANDOUT_KEYS, "--stop-after=12",
                                           "--compare=analytic"};
  for (const bool wall : {false, true}) {
    std::vector<std::string> args = common;
    const std::string name = wall ? "wall" : "plain";
    args.push_back("--profile-log=" + file(name + "-p.csv").string());
    args.push_back("--compare-log=" + file(name + "-c.csv").string());
    if (wall) args.emplace_back("--wall=brick,30cm");
    const Result result = run(args);
    ASSERT_EQ(result.status, 0) << result.err;
  }
  for (const char* log : {"-p.csv", "-c.csv"}) {
    const std::string plain = read_file(file(std::string("plain") + log));
    const std::string walled = read_file(file(std::string("wall") + log));
    std::istringstream plain_lines(plain);
    std::istringstream wall_lines(walled);
    std::string plain_line;
    std::string wall_line;
    int row = 0;
    while (std::getline(plain_lines, plain_line)) {
      ASSERT_TRUE(std::getline(wall_lines, wall_line)) << log << " " << row;
      ASSERT_EQ(wall_line.rfind(plain_line + ",", 0), 0U) << log << " " << row;
      const std::string last = wall_line.substr(plain_line.size() + 1);
      if (row == 0) {
        EXPECT_EQ(last, "seconds");
      } else {
        const double steps = std::stod(plain_line.substr(plain_line.find(',') + 1));
        EXPECT_NEAR(std::stod(last), 200400.0 * 0.4 * steps / 10201.0, 1e-5 * (steps + 1))
            << log << " " << row;
      }
      ++row;
    }
    EXPECT_EQ(row, 14) << log;
    EXPECT_FALSE(std::getline(wall_lines, wall_line)) << log;
  }
  // Batch 12, 595 steps: 4675.5 s, as the wall's own tests work it out.
  EXPECT_NE(read_file(file("wall-p.csv")).find("\n12,595,"), std::string::npos);
  const Result bad = run({"--ui=none", "--keys=", "--wall=wool,3cm"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("tervanok: --wall: the material is none of aluminium, brick,", 0), 0U)
      << bad.err;
}

#ifdef TERVANOK_HAVE_CHARTS
// Same keys, same chart: every kind in every format, byte for byte from one run to the next.
TEST_F(Binary, TheSameKeysGiveTheSameChart) {
  for (const char* kind : {"profiles", "history", "map"}) {
    for (const char* format : {"png", "svg", "pdf"}) {
      std::string bytes[2];
      for (std::string& made : bytes) {
        const std::string chart = file(std::string("chart.") + format).string();
        std::vector<std::string> args = {"--ui=none", "--keys=" + HANDOUT_KEYS, "--stop-after=6",
                                         "--chart=" + chart, std::string("--chart-kind=") + kind};
        if (std::string(kind) != "map") args.emplace_back("--compare=analytic");
        const Result result = run(args);
        ASSERT_EQ(result.status, 0) << kind << " " << format << ": " << result.err;
        EXPECT_EQ(result.err, "") << kind << " " << format;
        made = read_file(chart);
        ASSERT_GT(made.size(), 1000U) << kind << " " << format;
      }
      EXPECT_TRUE(bytes[0] == bytes[1]) << kind << " " << format;
    }
  }
  // The chart is checked before the run, as every other file.
  const Result result = run(
      {"--ui=none", "--keys=" + HANDOUT_KEYS, "--chart=" + file("no-such-folder/c.png").string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(lines_in(result.err), 1) << result.err;
  EXPECT_NE(result.err.find("cannot write the chart"), std::string::npos) << result.err;
}
#endif

TEST_F(Binary, FilesThatCannotBeWrittenGiveOneLineAndStatusOne) {
  const std::string stop = "--stop-after=1";
  const std::string keys = "--keys=" + TYPICAL_KEYS;
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* reason;
  };
  const Case cases[] = {
      {"log to a missing folder", {"--profile-log=" + file("gone/p.csv").string()}, "No such file"},
      {"screenshot of a folder", {"--screenshot=" + folder_.path().string()}, "Is a directory"},
      {"log on a full disk", {"--profile-log=/dev/full"}, "No space left"},
      {"screenshot on a full disk", {"--screenshot=/dev/full"}, "No space left"},
      {"screenshot where nobody may write", {"--screenshot=/proc/shot.png"}, "/proc/shot.png"},
  };
  for (const Case& c : cases) {
    const bool device = c.args[0].find("=/dev/") != std::string::npos;
    if (device && !testing::private_dev_refused().empty()) {
      std::cout << "not tried, for want of a private /dev (" << testing::private_dev_refused()
                << "): " << c.name << '\n';
      continue;
    }
    std::vector<std::string> args = {"--ui=none", keys, stop};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Result result = run(args, device);
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(lines_in(result.err), 1) << c.name << ": " << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
  }
}

// A file that cannot be written at the end costs no other: it is said, the rest are written.
TEST_F(Binary, AFileThatFailsAtTheEndLeavesTheOthersWritten) {
  if (!testing::private_dev_refused().empty()) GTEST_SKIP() << testing::private_dev_refused();
  const std::string comparison = file("compare.csv").string();
  const Result result =
      run({"--ui=none", "--keys=" + TYPICAL_KEYS, "--stop-after=1", "--key-log=/dev/full",
           "--compare=analytic", "--compare-log=" + comparison},
          true);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(lines_in(result.err), 1) << result.err;
  EXPECT_NE(result.err.find("the key log"), std::string::npos) << result.err;
  EXPECT_EQ(lines_in(read_file(comparison)), 3) << "the header, the entered profile, batch 1";
}

TEST_F(Binary, AClosedPipeIsAnErrorToReport) {
  if (!testing::private_dev_refused().empty()) GTEST_SKIP() << testing::private_dev_refused();
  // The reader goes away after the first bytes; the next rows meet a broken pipe. The run lasts
  // about two seconds, so that even a busy machine lets the reader go before the last row.
  const std::string command =
      "bash -c \"'" TERVANOK_BINARY "' --ui=none --keys=f9i" + std::string(100, '0') +
      " --stop-after=20 --pace=2000 --profile-log=/dev/stdout 2>'" + file("err").string() +
      "' | head -c 10 >/dev/null; exit \\${PIPESTATUS[0]}\"";
  const int raw = testing::system_with_private_dev(command);
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string err = read_file(file("err"));
  EXPECT_EQ(lines_in(err), 1) << err;
  EXPECT_NE(err.find("Broken pipe"), std::string::npos) << err;
}

// Standard output and standard error as careful tools treat them: a write that fails is status
// 1 with a line where one can still be said, and a closed descriptor is never taken by a file.
TEST_F(Binary, TheStandardStreamsFailAsTheWritesToThemDo) {
  if (!testing::private_dev_refused().empty()) GTEST_SKIP() << testing::private_dev_refused();
  const std::string program = "'" TERVANOK_BINARY "'";
  const std::string run = program + " --ui=none --keys=" + TYPICAL_KEYS + " --stop-after=2";
  const std::string log = file("rows.csv").string();
  struct Case {
    const char* name;
    std::string command;  // run by bash, its standard error into the file err
    int status;
    const char* said;  // on standard error; "" for nothing at all
  };
  const Case cases[] = {
      {"--help into a closed standard output", program + " --help >&-", 1,
       "tervanok: write error on standard output: Bad file descriptor\n"},
      {"--version into a full disk", program + " --version >/dev/full", 1,
       "tervanok: write error on standard output: No space left on device\n"},
      // The reader is gone before the first byte.
      {"--help into a pipe that nobody reads",
       "{ sleep 0.3; " + program + " --help; echo $? >'" + file("status").string() + "'; } | true",
       1, "tervanok: write error on standard output: Broken pipe\n"},
      // The line about the unwritable picture cannot be said; it must not end up in the log.
      {"standard error closed", run + " --profile-log='" + log + "' --screenshot=/dev/full 2>&-", 1,
       ""},
      {"standard error on a full disk", run + " --screenshot=/dev/full 2>/dev/full", 1, ""},
      {"standard input closed", run + " --profile-log='" + log + "' <&-", 0, ""},
  };
  const Result reference = this->run({"--ui=none", "--keys=" + TYPICAL_KEYS, "--stop-after=2",
                                      "--profile-log=" + file("reference.csv").string()});
  ASSERT_EQ(reference.status, 0) << reference.err;
  for (const Case& c : cases) {
    fs::remove(file("rows.csv"));
    fs::remove(file("status"));
    const std::string command =
        "bash -c \"" + c.command + "\" 2>'" + file("err").string() + "' </dev/null";
    std::string escaped;
    for (const char ch : command) {
      if (ch == '$') escaped += '\\';
      escaped += ch;
    }
    const int raw = testing::system_with_private_dev(escaped);
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (fs::exists(file("status"))) status = std::stoi(read_file(file("status")));
    EXPECT_EQ(status, c.status) << c.name;
    EXPECT_EQ(read_file(file("err")), c.said) << c.name;
    if (fs::exists(file("rows.csv"))) {
      EXPECT_EQ(read_file(file("rows.csv")), read_file(file("reference.csv"))) << c.name;
    }
  }
}

TEST_F(Binary, ALogIsKeptWhenNoDisplayCanStart) {
  std::ofstream(file("old.csv")) << "the last run\n";
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY '" TERVANOK_BINARY
                              "' --ui=window --profile-log='" +
                              file("old.csv").string() + "' 2>/dev/null </dev/null";
  const int raw = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(read_file(file("old.csv")), "the last run\n");
}

TEST_F(Binary, AScriptedRunLoadsNoLibraryOfADisplayOrAPicture) {
  // The loader's own list of what the program needs at its start, as ldd shows it.
  const std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" TERVANOK_BINARY "' >'" +
                              file("loaded").string() + "' 2>&1 </dev/null";
  ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
  const std::string loaded = read_file(file("loaded"));
  ASSERT_NE(loaded.find("libc.so"), std::string::npos) << loaded;
  for (const char* library : {"libpng", "libz.", "SDL2", "sixel", "plplot", "cairo"}) {
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << " in\n" << loaded;
  }
}

TEST_F(Binary, AProgramWithoutItsModulesRunsScriptedAndRefusesAScreenshotAtOnce) {
  // A copy of the program where its modules are not: an install that lost them.
  fs::create_directories(file("bin"));
  fs::copy_file(TERVANOK_BINARY, file("bin/tervanok"));
  const std::string program = "'" + file("bin/tervanok").string() +
                              "' --ui=none --keys=" + TYPICAL_KEYS + " --stop-after=1";
  EXPECT_EQ(WEXITSTATUS(std::system((program + " 2>/dev/null").c_str())), 0);
  const std::string shot = file("shot.png").string();
  const std::string log = file("log.csv").string();
  const int raw = std::system((program + " --screenshot='" + shot + "' --profile-log='" + log +
                               "' 2>'" + file("err").string() + "'")
                                  .c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::string err = read_file(file("err"));
  EXPECT_EQ(lines_in(err), 1) << err;
  EXPECT_NE(err.find("tervanok-png.so"), std::string::npos) << err;
  // Refused before the run: neither file was begun.
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_FALSE(fs::exists(log));
}

TEST_F(Binary, AReadOnlyFolderIsRefusedAtOnce) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  fs::create_directories(file("locked"));
  fs::permissions(file("locked"), fs::perms::owner_read | fs::perms::owner_exec);
  const Result result = run({"--ui=none", "--screenshot=" + file("locked/shot.png").string()});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Permission denied"), std::string::npos) << result.err;
}

// What a run left behind: the profile log, the screenshot and the keys that reached the program.
struct RunFiles {
  Result result;
  std::string log;
  Image shot;
  std::string keys;
};

class Replay : public Binary {
 protected:
  RunFiles run_keeping(const std::string& name, std::vector<std::string> args) const {
    const fs::path log = file(name + ".csv"), shot = file(name + ".png"),
                   keys = file(name + ".keys");
    args.insert(args.begin(), {"--ui=none", "--profile-log=" + log.string(),
                               "--screenshot=" + shot.string(), "--key-log=" + keys.string()});
    RunFiles files{run(args), read_file(log), {}, read_file(keys)};
    files.shot = testing::read_png(shot.string());
    return files;
  }

  // Both runs ended alike and left the same log, bit for bit, and the same picture.
  static void expect_same(const RunFiles& a, const RunFiles& b, const std::string& name) {
    EXPECT_EQ(a.result.status, 0) << name << ": " << a.result.err;
    EXPECT_EQ(a.result.status, b.result.status) << name;
    EXPECT_EQ(a.result.err, b.result.err) << name;
    EXPECT_FALSE(a.log.empty()) << name;
    EXPECT_EQ(a.log, b.log) << name;
    ASSERT_GT(a.shot.width, 0) << name;
    EXPECT_EQ(a.shot.width, b.shot.width) << name;
    EXPECT_TRUE(a.shot.rgb == b.shot.rgb) << name << ": the pictures differ";
    EXPECT_EQ(a.keys, b.keys) << name;
  }
};

std::string digits_of(const std::string& runs) {
  std::string digits;
  std::stringstream list(runs);
  for (std::string run; std::getline(list, run, ',');) {
    digits += std::string(static_cast<std::size_t>(std::stoi(run.substr(2))), run[0]);
  }
  return digits;
}

TEST_F(Replay, ProfileAndFacesTypeTheSameKeysAsTheUserWould) {
  std::ofstream(file("warm.profile")) << "0x20,\n3x60,\n0x20\n";
  std::ofstream(file("faces")) << "F9,I\n";
  // As an editor may save them: a byte-order mark ahead of the text.
  const std::string mark = "\xEF\xBB\xBF";
  std::ofstream(file("marked.profile")) << mark << "0x20,3x60,0x20\n";
  std::ofstream(file("marked.faces")) << mark << "F9,I\n";
  std::ofstream(file("marked.keys")) << mark << "F9I" << std::string(100, '7') << "\n";
  struct Case {
    const char* name;
    std::string keyed;  // the same run, every key spelled out
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a preset", "f9i" + digits_of("0x33,9x34,0x33"), {"--keys=f9i", "--profile=middle"}},
      {"runs",
       "i" + std::string("F0") + digits_of("0x33,5x34,0x33"),
       {"--keys=iF0", "--profile=0x33,5x34,0x33"}},
      {"faces", "F9I" + std::string(100, '7'), {"--faces=F9,I", "--keys=" + std::string(100, '7')}},
      {"the left face only",
       "F5i" + digits_of("0x49,9x2,0x49"),
       {"--faces=F5", "--keys=i", "--profile=spike"}},
      {"both from files",
       "F9I" + digits_of("0x20,3x60,0x20"),
       {"--faces=@" + file("faces").string(), "--profile=@" + file("warm.profile").string()}},
      {"files that start with a byte-order mark",
       "F9I" + digits_of("0x20,3x60,0x20"),
       {"--faces=@" + file("marked.faces").string(),
        "--profile=@" + file("marked.profile").string()}},
      {"a key file that starts with a byte-order mark",
       "F9I" + std::string(100, '7'),
       {"--keys=@" + file("marked.keys").string()}},
      // Keys typed ahead come after the faces: here a bell at the right question, then its answer.
      {"keys after the faces",
       "F9xi" + std::string(100, '9'),
       {"--keys=xi", "--faces=F9", "--profile=9x100"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--stop-after=4");
    const RunFiles keyed = run_keeping("keyed", {"--keys=" + c.keyed, "--stop-after=4"});
    const RunFiles typed = run_keeping("typed", args);
    expect_same(keyed, typed, c.name);
  }
}

TEST_F(Replay, KeysTypedAheadOfTheProfileStopTheRunAtItsFirstPoll) {
  const RunFiles run = run_keeping("early", {"--faces=F9,I", "--profile=step", "--keys=x"});
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(lines_in(run.log), 2);  // the header and the entered profile: no step was run
  EXPECT_EQ(run.keys, "F9I" + digits_of("9x50,0x50") + "\n\\{0}x\n");
}

TEST_F(Replay, AKeyLogTypedAgainRunsTheSameRun) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"stopped after a batch", {"--keys=f9i" + std::string(100, '0'), "--stop-after=6"}},
      {"bells everywhere",
       {"--keys=q\\x00;f\\ez4I" + std::string(50, '9') + "\\r" + std::string(50, '1'),
        "--stop-after=2"}},
      {"stopped between batches", {"--keys=IF3" + std::string(100, '5') + "\\{100}\\x00H"}},
      {"left alone to the overflow", {"--keys=f9i" + std::string(100, '0')}},
      {"keys run out", {"--keys=f9i" + std::string(40, '2')}},
  };
  for (const Case& c : cases) {
    const RunFiles first = run_keeping("first", c.args);
    const RunFiles again = run_keeping("again", {"--keys=@" + file("first.keys").string()});
    expect_same(first, again, c.name);
  }
  // The stop between batches is kept where it came: after 100 steps, inside the sixth batch.
  const RunFiles between = run_keeping("between", cases[2].args);
  EXPECT_NE(between.keys.find("\n\\{100}\\x00H\n"), std::string::npos) << between.keys;
  EXPECT_EQ(lines_in(between.log), 7);
}

TEST_F(Replay, ABadProfileFacesOrKeyFileIsRefusedBeforeTheRun) {
  struct Case {
    std::string arg;
    std::string fault;
  };
  // What a terminal would obey, were it repeated raw: the alternate screen and a hidden cursor.
  std::ofstream(file("escapes")) << "step\x1b[?1049h\x1b[?25l";
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  std::ofstream(file("every-byte"), std::ios::binary) << every_byte;
  std::ofstream(file("chained")) << "\n@" << file("faces").string() << "\n";
  std::ofstream(file("nul"), std::ios::binary) << std::string("0x50,0\0x50", 10);
  const Case cases[] = {
      {"--profile=@" + file("escapes").string(), "run 1, 'step\\e[?1049h\\e[?25l', is neither"},
      {"--faces=F9\x1b[?1049h", "the left face, 'F9\\e[?1049h', is not"},
      {"--keys=\\\x9b", "unknown escape '\\\\x9B'"},
      {"--profile=@" + file("every-byte").string(), "run 1, '\\x00\\x01"},
      {"--profile=@" + file("chained").string(), "names another file"},
      {"--profile=@" + file("nul").string(), "run 2, '0\\x00x50', is neither"},
      {"--profile=0x33,5x34", "the runs give 67 nodes"},
      {"--profile=warm", "'warm' is not a preset"},
      {"--faces=F", "wants its temperature digit"},
      {"--keys=@" + file("missing").string(), "No such file"},
      {"--profile=@" + folder_.path().string(), "Is a directory"},
      {"--key-log=", "needs a file name"},
  };
  for (const Case& c : cases) {
    const Result result = run({"--ui=none", c.arg, "--screenshot=" + file("never.png").string()});
    EXPECT_EQ(result.status, 2) << c.arg;
    EXPECT_EQ(lines_in(result.err), 1) << result.err;
    EXPECT_NE(result.err.find(c.fault), std::string::npos) << result.err;
    const auto raw = std::find_if(result.err.begin(), result.err.end() - 1, [](char byte) {
      return static_cast<unsigned char>(byte) < 0x20 || static_cast<unsigned char>(byte) >= 0x7F;
    });
    EXPECT_TRUE(raw == result.err.end() - 1) << "a raw byte in: " << result.err;
    EXPECT_FALSE(fs::exists(file("never.png"))) << c.arg;
  }
}

TEST_F(Binary, ARunKilledHalfwayLeavesWholeRowsAndNoPicture) {
  const fs::path log = file("killed.csv");
  const fs::path shot = file("killed.png");
  const std::vector<std::string> args = {TERVANOK_BINARY,
                                         "--ui=none",
                                         "--keys=" + TYPICAL_KEYS,
                                         "--pace=4000",
                                         "--profile-log=" + log.string(),
                                         "--screenshot=" + shot.string()};
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, TERVANOK_BINARY, nullptr, nullptr, argv.data(), environ), 0);
  // Wait until a few batches are in the log, then kill it where it stands.
  for (int i = 0; i < 500 && csv_rows(read_file(log)).size() < 5; ++i) ::usleep(10000);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  const std::string text = read_file(log);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const auto rows = csv_rows(text);
  EXPECT_GE(rows.size(), 5U);
  for (const auto& row : rows) EXPECT_EQ(row.size(), 104U);
  // Nothing but the log: no picture, whole or half, and no temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator{}), 1);
}

}  // namespace
}  // namespace tervanok
