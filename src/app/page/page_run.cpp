// The web page's program: the run on the page's front end, its profile log and its end handed to
// the page.
#include "app/page/page_run.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/exit_status.hpp"
#include "app/key_script.hpp"
#include "app/options.hpp"
#include "app/profile_log.hpp"
#include "app/profile_spec.hpp"
#include "app/run_path.hpp"

namespace tervanok {
namespace {

// The page keeps the rows and offers them as the same CSV that --profile-log writes: the header
// as its text, each row as its numbers (a copy), which tervanok_page_log_row writes out when the
// log is saved. A row's text is most of a batch's own work on the page, and most runs are never
// saved.
EM_JS(void, page_log, (const char* text), { Module["page"].log(UTF8ToString(text)); });
EM_JS(void, page_log_row, (int batch, long steps, const float* temp, int count),
      { Module["page"].logRow(batch, steps, HEAPF32.slice(temp >> 2, (temp >> 2) + count)); });

// The run is over: why, in a word the page knows, and the status the program ended with.
EM_JS(void, page_ended, (const char* reason, int status),
      { Module["page"].ended(UTF8ToString(reason), status); });

// The person has left the held picture, or there was none: no key goes anywhere any more.
EM_JS(void, page_left, (), { Module["page"].left(); });

// The run could not be: the query asked for something the program does not take, or something
// unexpected stopped it. The line says which.
EM_JS(void, page_failed, (const char* message), { Module["page"].failed(UTF8ToString(message)); });

// The profile editor's presets, as "name=digits" lines, so that its buttons give exactly what
// --profile gives for the same name.
EM_JS(void, page_presets, (const char* text), { Module["page"].presets(UTF8ToString(text)); });

// As the sweep starts: how many digits the profile editor has for it (100, or 0 when the person
// keys them), then each digit, node 1 first.
EM_JS(int, page_sweep_profile, (), { return Module["page"].sweepProfile(); });
EM_JS(int, page_sweep_digit, (int node), { return Module["page"].sweepDigit(node); });
// The node the sweep waits at, so that the editor can type the rest of it as keys.
EM_JS(void, page_sweep_node, (int node), { Module["page"].sweepNode(node); });

// The keys that reached the program, in the --keys syntax, for "Save the keys".
EM_JS(void, page_keys, (const char* text), { Module["page"].keys(UTF8ToString(text)); });

// The keys so far as the one line of a link's keys= (the key log's lines joined: their ends are
// no keys, and every key that is one is written as an escape).
EM_JS(void, page_link_keys, (const char* text), { Module["page"].linkKeys(UTF8ToString(text)); });

void tell_link_keys(const KeyRecord& keys) {
  std::string line = key_script_text(keys);
  line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
  page_link_keys(line.c_str());
}

std::string preset_lines() {
  std::string lines;
  for (const ProfilePreset& preset : PROFILE_PRESETS) {
    lines += std::string(preset.name) + "=" + parse_profile(preset.runs).digits + "\n";
  }
  return lines;
}

// What the run left and how it ended, for the page to offer and to say.
void tell_end(const RunEnd& end) {
  page_keys(key_script_text(end.keys).c_str());
  page_ended(std::string(end_name(end.reason.value_or(EndReason::Stopped))).c_str(), end.status);
}

std::vector<Key> editor_digits() {
  std::vector<Key> digits;
  if (page_sweep_profile() != 100) return digits;
  for (int node = 1; node <= 100; ++node) {
    const int digit = page_sweep_digit(node);
    digits.push_back(
        Key::character(static_cast<unsigned char>('0' + (digit >= 0 && digit <= 9 ? digit : 0))));
  }
  return digits;
}

int run_page(Frontend& frontend, const std::vector<std::string>& args) {
  const ParsedCommandLine parsed = parse_command_line(args, false);
  if (!parsed.error.empty()) {
    page_failed(("tervanok: " + parsed.error).c_str());
    return 2;
  }
  page_presets(preset_lines().c_str());
  page_log(profile_log_header().c_str());
  RunSetup setup;
  setup.watched = true;
  setup.sweep_digits = editor_digits;
  setup.sweep_node = [](int node) { page_sweep_node(node); };
  setup.fatal_pause = std::chrono::milliseconds(1000);
  setup.keep_row = [](int batch, long steps, const std::array<float, NODE_COUNT>& temp) {
    page_log_row(batch, steps, temp.data(), static_cast<int>(temp.size()));
  };
  setup.keys_so_far = tell_link_keys;
  // Said as soon as the picture is held, so that what the run left can be saved meanwhile.
  setup.ended = tell_end;
  const RunEnd end = run_on_frontend(frontend, parsed.options, setup);
  if (!end.failure.empty()) {
    page_keys(key_script_text(end.keys).c_str());
    page_failed(end.failure.c_str());
  } else {
    tell_end(end);
    page_left();
  }
  return end.status;
}

}  // namespace

int page_program(Frontend& frontend, int argc, char** argv) {
  // The run catches its own; this is for what fails around it, so that the page never waits on
  // a program that is gone.
  try {
    return run_page(frontend, std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  } catch (const std::exception& error) {
    page_failed(failure_line(error).c_str());
  } catch (...) {
    page_failed(UNEXPECTED_FAILURE);
  }
  return 1;
}

}  // namespace tervanok

// The text of a row that the page kept as its numbers (`count` temperatures at `temp`), with its
// line end, as --profile-log writes it: written at `out` with a NUL after it. Returns its length,
// or -1 when it does not fit in `room` bytes or the temperatures are not a row's.
extern "C" EMSCRIPTEN_KEEPALIVE int tervanok_page_log_row(int batch, long steps, const float* temp,
                                                          int count, char* out, int room) {
  if (count != static_cast<int>(tervanok::NODE_COUNT) || room <= 0) return -1;
  try {
    std::array<float, tervanok::NODE_COUNT> row{};
    std::memcpy(row.data(), temp, sizeof row);
    const std::string text = tervanok::profile_log_row(batch, steps, row);
    if (text.size() >= static_cast<std::size_t>(room)) return -1;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
  } catch (...) {
    return -1;
  }
}
