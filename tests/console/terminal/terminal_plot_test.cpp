// The plot of a whole run in a terminal without images, read back from tmux and held against the
// run's own screenshot reduced to the same dots.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/dot_picture.hpp"
#include "console/terminal/terminal_render.hpp"
#include "console/terminal/tmux_session.hpp"
#include "console/terminal/vt_model.hpp"
#include "support/png_read.hpp"
#include "support/temp_folder.hpp"

namespace tervanok {
namespace {

using namespace tmux_session;
using testing::VtCell;
using testing::VtModel;

const std::string KEYS = "f9i" + std::string(100, '0');
constexpr std::uint32_t PROFILE_RGB = 0xFF5555;
constexpr int PROFILE_COLOUR = 12;

// The terminal as capture-pane shows it, colours and all; a colour runs on from one line to the
// next.
VtModel captured(const Session& session, int columns, int rows) {
  VtModel terminal(columns, rows);
  const std::vector<std::string> lines = session.screen_with_colours();
  for (std::size_t row = 0; row < lines.size(); ++row)
    terminal.apply("\x1b[" + std::to_string(row + 1) + ";1H" + lines[row]);
  return terminal;
}

bool red_dot(const VtModel& terminal, int row, int column, int across, int down) {
  const VtCell& cell = terminal.at(row, column);
  if (cell.ch <= U'\u2800' || cell.ch > U'\u28FF' || cell.fg != PROFILE_COLOUR) return false;
  constexpr int BIT[2][4] = {{0, 1, 2, 6}, {3, 4, 5, 7}};
  return ((cell.ch - U'\u2800') >> BIT[across][down] & 1U) != 0;
}

// Whether the words hold a code location, SSSS:OOOO in hexadecimal, as a word of its own.
bool holds_address(const std::string& words) {
  const std::string padded = " " + words + " ";
  for (std::size_t at = 0; at + 11 <= padded.size(); ++at) {
    const std::string_view word(padded.data() + at, 11);
    bool fits = word.front() == ' ' && word.back() == ' ' && word[5] == ':';
    for (std::size_t k = 1; k < 10 && fits; ++k) {
      fits = k == 5 || std::isdigit(static_cast<unsigned char>(word[k])) != 0 ||
             (word[k] >= 'A' && word[k] <= 'F');
    }
    if (fits) return true;
  }
  return false;
}

TEST(TerminalPlot, WholeRunAtEachSizeAgainstItsScreenshot) {
  if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
  const testing::TempFolder folder("plot");
  const std::string truth_file = (folder / "truth.png").string();
  ASSERT_EQ(std::system((quoted(TERVANOK_BINARY) + " --ui=none --keys=" + KEYS +
                         " --screenshot=" + quoted(truth_file) + " 2>/dev/null")
                            .c_str()),
            0);
  const Image truth = testing::read_png(truth_file);
  ASSERT_EQ(truth.width, Screen::WIDTH);

  struct Size {
    int columns;
    int rows;
  };
  const std::vector<Size> sizes = {{80, 24}, {100, 32}, {132, 43}, {160, 50}};
  // All the runs at once, then each looked at.
  std::vector<std::unique_ptr<Session>> sessions;
  for (const Size size : sizes) {
    SessionSetup setup;
    setup.name = "plot-" + std::to_string(size.columns) + "x" + std::to_string(size.rows);
    setup.columns = size.columns;
    setup.rows = size.rows;
    sessions.push_back(std::make_unique<Session>(setup));
  }
  for (const auto& session : sessions) {
    ASSERT_TRUE(wait_for([&] { return session->showing_words("Left Side (I)nsulated"); }))
        << session->shown();
    session->type(KEYS);
  }
  Screen graphics;
  graphics.set_mode(ScreenMode::Graphics);
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const Session& session = *sessions[k];
    const Size size = sizes[k];
    const std::string where = std::to_string(size.columns) + " x " + std::to_string(size.rows);
    ASSERT_TRUE(wait_for([&] { return session.showing_words(FATAL_PROMPT); }, 90s))
        << where << "\n"
        << session.shown();
    const std::vector<std::string> rows = session.screen();
    const VtModel terminal = captured(session, size.columns, size.rows);

    // The report's three lines, in order, as words with nothing but blanks between them.
    int overflow_row = -1;
    int address_row = -1;
    int prompt_row = -1;
    for (int row = 0; row < size.rows; ++row) {
      const std::string words = words_of(rows[static_cast<std::size_t>(row)]) + " ";
      if (words.find("Overflow in module TERVANOK at address ") != std::string::npos)
        overflow_row = row;
      if (overflow_row >= 0 && address_row < 0 && row > overflow_row && holds_address(words))
        address_row = row;
      if (words.find(FATAL_PROMPT + " ") != std::string::npos) prompt_row = row;
    }
    EXPECT_GE(overflow_row, 0) << where << "\n" << session.shown();
    EXPECT_GT(address_row, overflow_row) << where << "\n" << session.shown();
    EXPECT_GT(prompt_row, address_row) << where << "\n" << session.shown();

    // The picture's place, from the layout that the program works out for this size.
    const Layout layout = choose_layout(graphics, TerminalTraits{}, {size.columns, size.rows});
    ASSERT_EQ(layout.kind, LayoutKind::Braille) << where;
    int first_column = size.columns;
    int last_column = -1;
    int first_row = size.rows;
    int last_row = -1;
    for (int row = 0; row < size.rows; ++row) {
      for (int column = 0; column < size.columns; ++column) {
        const char32_t ch = terminal.at(row, column).ch;
        if (ch < U'\u2800' || ch > U'\u28FF') continue;
        first_column = std::min(first_column, column);
        last_column = std::max(last_column, column);
        first_row = std::min(first_row, row);
        last_row = std::max(last_row, row);
      }
    }
    EXPECT_TRUE(10 * (last_column - first_column + 1) >= 9 * size.columns ||
                10 * (last_row - first_row + 1) >= 9 * size.rows)
        << where << ": the plot takes columns " << first_column << " to " << last_column
        << ", rows " << first_row << " to " << last_row;

    // The screenshot's red reduced to the picture's dots: each pixel on every dot it falls under.
    const int wide = 2 * layout.columns;
    const int high = 4 * layout.rows;
    std::vector<char> truth_red(static_cast<std::size_t>(wide * high), 0);
    for (int y = 0; y < Screen::HEIGHT; ++y) {
      for (int x = 0; x < Screen::WIDTH; ++x) {
        if (truth.at(x, y) != PROFILE_RGB) continue;
        const DotSpan across = dots_under(x, Screen::WIDTH, wide);
        const DotSpan down = dots_under(y, Screen::HEIGHT, high);
        for (int dy = down.first; dy <= down.last; ++dy) {
          for (int dx = across.first; dx <= across.last; ++dx)
            truth_red[static_cast<std::size_t>(dy * wide + dx)] = 1;
        }
      }
    }
    const auto report_row = [&](int dy) {
      const int row = layout.top + dy / 4;
      return row == overflow_row || row == address_row || row == prompt_row;
    };
    const auto shown_red = [&](int dx, int dy) {
      return red_dot(terminal, layout.top + dy / 4, layout.left + dx / 2, dx % 2, dy % 4);
    };
    const auto truth_near = [&](int dx, int dy) {
      for (int y = std::max(0, dy - 1); y <= std::min(high - 1, dy + 1); ++y) {
        for (int x = std::max(0, dx - 1); x <= std::min(wide - 1, dx + 1); ++x) {
          if (truth_red[static_cast<std::size_t>(y * wide + x)]) return true;
        }
      }
      return false;
    };
    // Every red run down every dot column of the truth is red on the terminal, outside the
    // rows where the report's words stand.
    int runs = 0;
    int runs_lost = 0;
    int red = 0;
    int red_astray = 0;
    for (int dx = 0; dx < wide; ++dx) {
      bool in_run = false;
      bool run_whole = true;
      for (int dy = 0; dy <= high; ++dy) {
        const bool here = dy < high && !report_row(dy) &&
                          truth_red[static_cast<std::size_t>(dy * wide + dx)] != 0;
        if (here) {
          in_run = true;
          run_whole = run_whole && shown_red(dx, dy);
        } else if (in_run) {
          ++runs;
          if (!run_whole) ++runs_lost;
          in_run = false;
          run_whole = true;
        }
        if (dy < high && !report_row(dy) && shown_red(dx, dy)) {
          ++red;
          if (!truth_near(dx, dy)) ++red_astray;
        }
      }
    }
    EXPECT_GT(runs, wide) << where;
    EXPECT_EQ(runs_lost, 0) << where << ": of " << runs << " red runs";
    EXPECT_LE(100 * red_astray, red) << where << ": " << red_astray << " of " << red
                                     << " red dots with no red near them in the screenshot";
  }
  for (const auto& session : sessions) session->kill_server();
}

}  // namespace
}  // namespace tervanok
