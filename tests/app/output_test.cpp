// What a run writes: the PNG of the screen, the rows of the profile log, and files that are never
// left half-written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/native/output_file.hpp"
#include "app/profile_log.hpp"
#include "console/png/png_file.hpp"
#include "console/screen_image.hpp"
#include "support/png_read.hpp"
#include "support/private_dev.hpp"
#include "support/read_file.hpp"
#include "support/temp_folder.hpp"
#include "support/test_console.hpp"

namespace tervanok {
namespace {

namespace fs = std::filesystem;

using testing::read_file;

TEST(Png, ReadsBackAsTheSamePixelsInBothModes) {
  Screen screen;
  screen.set_text_colours(14, 4);
  screen.clear();
  screen.print_text("Hit any key", PrintEnd::Newline);
  Screen plot;
  plot.set_mode(ScreenMode::Graphics);
  plot.set_palette(1, 12);
  plot.draw_line(Point{0, 0}, Point{319, 199}, 1);
  plot.print_text("Overflow", PrintEnd::Stay);

  const testing::TempFolder folder("png");
  for (const Screen* s : {&screen, &plot}) {
    const Image image = render_screen(*s);
    const fs::path file = folder / "shot.png";
    std::ofstream(file, std::ios::binary) << encode_png(image);
    const Image back = testing::read_png(file.string());
    EXPECT_EQ(back.width, image.width);
    EXPECT_EQ(back.height, image.height);
    EXPECT_EQ(back.rgb, image.rgb);
  }
}

// A picture of n colours, at an odd width so that packed rows end inside a byte, is written with
// the fewest bits a pixel that number them (RGB beyond a palette's 256) and reads back the same.
TEST(Png, EveryNumberOfColoursReadsBackInTheSmallestForm) {
  struct Case {
    int colours;
    int depth;   // the file's bits a pixel
    int colour;  // the file's colour type: 3 paletted, 2 RGB
  };
  const Case cases[] = {{1, 1, 3},  {2, 1, 3},  {3, 2, 3},   {4, 2, 3},  {5, 4, 3},
                        {16, 4, 3}, {17, 8, 3}, {256, 8, 3}, {257, 8, 2}};
  const testing::TempFolder folder("png-colours");
  for (const Case& c : cases) {
    Image image{37, 11, {}};
    for (int i = 0; i < image.width * image.height; ++i) {
      image.rgb.push_back((static_cast<std::uint32_t>(i * 7 % c.colours) * 0x010101u) & 0xFFFFFFu);
    }
    const std::string bytes = encode_png(image);
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(static_cast<int>(bytes[24]), c.depth) << c.colours << " colours";
    EXPECT_EQ(static_cast<int>(bytes[25]), c.colour) << c.colours << " colours";
    const fs::path file = folder / "colours.png";
    std::ofstream(file, std::ios::binary) << bytes;
    EXPECT_EQ(testing::read_png(file.string()).rgb, image.rgb) << c.colours << " colours";
  }
}

// libpng's own errors come out as ours, with libpng's reason, and leave nothing behind.
TEST(Png, APictureLibpngRefusesIsOurError) {
  // The last picture has a pixel for each place it claims, so what is refused is its width, past
  // libpng's default limit of a million, and not a shortage of data.
  const Image refused[] = {
      {0, 0, {}}, {3, 0, {}}, {2'000'000, 1, std::vector<std::uint32_t>(2'000'000)}};
  for (const Image& image : refused) {
    try {
      (void)encode_png(image);
      ADD_FAILURE() << image.width << " x " << image.height << " was encoded";
    } catch (const std::runtime_error& error) {
      // With a start of 0, rfind can match at the very beginning or nowhere, so this tests the
      // prefix. The prefix is five characters long, and a longer message therefore carries a
      // reason.
      EXPECT_EQ(std::string(error.what()).rfind("PNG: ", 0), 0u) << error.what();
      EXPECT_GT(std::strlen(error.what()), 5u);
    }
  }
}

TEST(ProfileLog, RowsReadBackAsTheSameSingles) {
  RunState state;
  // Bit patterns, not values, since some are hard to write in decimal. The last three are the
  // smallest subnormal, the largest finite single and minus zero.
  const std::uint32_t awkward[] = {0x4333FFFF, 0x008BFBFC, 0x00AEFAFB, 0x23285D77, 0x4349999A,
                                   0x42666667, 0x447FFFFC, 0x00000001, 0x7F7FFFFF, 0x80000000};
  for (std::size_t i = 0; i < NODE_COUNT; ++i) state.temp[i] = float(i) * 0.1f;
  // Goes after the plain fill, whose first ten values it replaces. Copying the bytes keeps the
  // pattern exact, where an assignment would convert the integer to a number.
  for (std::size_t i = 0; i < std::size(awkward); ++i) std::memcpy(&state.temp[i], &awkward[i], 4);
  const std::string row = profile_log_row(7, 118046, state);
  ASSERT_EQ(row.back(), '\n');
  std::stringstream fields(row.substr(0, row.size() - 1));
  std::string field;
  std::getline(fields, field, ',');
  EXPECT_EQ(field, "7");
  std::getline(fields, field, ',');
  EXPECT_EQ(field, "118046");
  for (std::size_t i = 0; i < NODE_COUNT; ++i) {
    ASSERT_TRUE(std::getline(fields, field, ','));
    float back = 0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), back);
    ASSERT_EQ(result.ec, std::errc{}) << field;
    // Compares bits because == holds minus zero equal to zero and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&back, &state.temp[i], sizeof back), 0) << i << ": " << field;
  }
  EXPECT_FALSE(std::getline(fields, field, ','));
  std::stringstream header(profile_log_header());
  std::getline(header, field);
  EXPECT_EQ(field.substr(0, 17), "batch,steps,t0,t1");
  EXPECT_EQ(field.substr(field.size() - 10), ",t100,t101");
}

// A record's whole log, as the page writes it, takes the wall's column as the rows written one by
// one do: brick 30 cm thick, 595 steps at K = 0.4, is 200400 s x 238 / 10201.
TEST(ProfileLog, ARecordsLogTakesTheWallsColumnToo) {
  RunState state;
  state.diffusion_number = ORIGINAL_DIFFUSION_NUMBER;
  RunRecord record;
  record_trace(record, 0, 0, state);
  record_trace(record, 12, 595, state);
  const std::optional<Wall> brick = parse_wall("brick,30cm").wall;
  EXPECT_EQ(profile_log(record, brick), profile_log_header(brick) +
                                            profile_log_row(0, 0, state, brick) +
                                            profile_log_row(12, 595, state, brick));
  const std::string log = profile_log(record, brick);
  const std::string last = log.substr(log.rfind(',') + 1);
  EXPECT_NEAR(std::stod(last), 200400.0 * 238.0 / 10201.0, 1e-3);
  EXPECT_EQ(profile_log(record),
            profile_log_header() + profile_log_row(0, 0, state) + profile_log_row(12, 595, state));
}

TEST(OutputFiles, ASaveIsWholeOrNothing) {
  const testing::TempFolder folder("files");
  const fs::path target = folder / "shot.png";
  {
    PendingFile pending(target.string(), "the screenshot");
    EXPECT_FALSE(fs::exists(target));  // nothing appears until it is whole
  }
  EXPECT_TRUE(fs::is_empty(folder.path()));  // abandoned: no temporary left behind
  std::ofstream(target) << "old";
  {
    PendingFile pending(target.string(), "the screenshot");
    EXPECT_EQ(read_file(target), "old");
    pending.commit("new picture");
  }
  EXPECT_EQ(read_file(target), "new picture");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator{}), 1);
}

// A log started again is the new run's alone: a file replaced is its header and the new rows,
// with no temporary left; a file written in place (an open descriptor, as a redirected standard
// output is) is cut back to where the log began in it, what stood before kept.
TEST(OutputFiles, ALogStartedAgainHoldsTheNewRunsRowsAlone) {
  const testing::TempFolder folder("restart");
  const fs::path replaced = folder / "log.csv";
  const fs::path in_place = folder / "out.txt";
  std::ofstream(replaced) << "old log\n";
  std::ofstream(in_place) << "before\n";
  const int fd = ::open(in_place.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const std::string& path : {replaced.string(), "/proc/self/fd/" + std::to_string(fd)}) {
    RowFile log(path, "the profile log", "head\n");
    log.write_row("first 1\n");
    log.write_row("first 2\n");
    log.restart();
    log.write_row("last 1\n");
  }
  ::close(fd);
  EXPECT_EQ(read_file(replaced), "head\nlast 1\n");
  EXPECT_EQ(read_file(in_place), "before\nhead\nlast 1\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator{}), 2);
}

TEST(OutputFiles, UnwritablePlacesGiveOneLineNamingTheFile) {
  const testing::TempFolder folder("bad");
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {(folder / "missing" / "x.png").string(), "No such file or directory"},
      {folder.path().string(), "Is a directory"},
  };
  for (const Case& c : cases) {
    for (const bool rows : {false, true}) {
      try {
        if (rows) {
          RowFile file(c.path, "the profile log");
        } else {
          PendingFile file(c.path, "the screenshot");
        }
        ADD_FAILURE() << c.path;
      } catch (const OutputError& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("'" + c.path + "'"), std::string::npos) << what;
        EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
      }
    }
  }
  // A full disk shows when the bytes are written; the device is a private /dev's.
  if (!testing::private_dev_refused().empty()) GTEST_SKIP() << testing::private_dev_refused();
  EXPECT_TRUE(testing::with_private_dev([] {
    const auto throws = [](const std::function<void()>& write) {
      try {
        write();
      } catch (const OutputError&) {
        return true;
      }
      return false;
    };
    return throws([] { PendingFile("/dev/full", "the screenshot").commit("picture"); }) &&
           throws([] { RowFile("/dev/full", "the profile log").write_row("batch,steps\n"); });
  }));
}

}  // namespace
}  // namespace tervanok
