// The web page's program: the run on the page's front end, its profile log and its end handed to
// the page.
#include "app/page/page_run.hpp"

#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/wall.hpp"
#include "app/exit_status.hpp"
#include "app/key_script.hpp"
#include "app/options.hpp"
#include "app/page/page_copy.hpp"
#include "app/page/page_setup.hpp"
#include "app/profile_log.hpp"
#include "app/profile_spec.hpp"
#include "app/run_path.hpp"

namespace tervanok {
namespace {

// The record of the last run, which tervanok_page_profile_log writes out as the same CSV that
// --profile-log writes when the page saves the log: a row's text is most of a batch's own work on
// the page, and most runs are never saved. The page is told where the record lies, and then of
// each trace as it is kept.
EM_JS(void, page_record, (const void* record), { Module["page"].record(record); });
EM_JS(void, page_traced, (), { Module["page"].traced(); });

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

// Where the keys of a link lie (a RunLink), which tervanok_page_link_keys writes as its keys=.
EM_JS(void, page_link, (const void* link), { Module["page"].link(link); });

// The profile of the address, which the page's editor shows, as its 100 digits.
EM_JS(void, page_given_profile, (const char* digits),
      { Module["page"].givenProfile(UTF8ToString(digits)); });

// What a link gives as options beside its keys: the answers of --faces, and a profile typed whole
// into the sweep (by --profile or the editor).
struct LinkSetup {
  std::size_t face_keys = 0;
  bool whole_profile = false;
};

// What a link gives again: the keys that reached the program so far, beside its set-up. Written
// out only when the page makes a link: a sweep typed ahead takes a key at each of its waits.
struct RunLink {
  LinkSetup setup;
  KeyRecord keys;
  // Whether the keys hold the profile that the set-up types (once the entered profile is traced).
  bool profile_in_keys = false;
};

// The materials that a wall may be made of, as "name=description" lines, for the set-up's choice.
EM_JS(void, page_materials, (const char* text), { Module["page"].materials(UTF8ToString(text)); });

std::string material_lines() {
  std::string lines;
  for (const Material& material : materials()) {
    lines += std::string(material.name) + "=" + std::string(material.description) + "\n";
  }
  return lines;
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

// What the page watches of a run: its log, its link and its profile editor.
class PageWatcher final : public RunWatcher {
 public:
  PageWatcher(RunRecord& record, RunLink& link) : record_(record), link_(link) {}

  void traced(int batch, long steps, const RunState& state) override {
    record_trace(record_, batch, steps, state);
    page_traced();
  }
  // The log the page saves is the last run's, as its keys are: told of the record again, the page
  // counts its rows afresh.
  void starts_again() override {
    record_ = RunRecord{};
    page_record(&record_);
  }
  std::vector<Key> sweep_digits() override {
    std::vector<Key> digits;
    if (page_sweep_profile() != 100) return digits;
    link_.setup.whole_profile = true;
    for (int node = 1; node <= 100; ++node) {
      const int digit = page_sweep_digit(node);
      digits.push_back(
          Key::character(static_cast<unsigned char>('0' + (digit >= 0 && digit <= 9 ? digit : 0))));
    }
    return digits;
  }
  void sweep_waits(int node) override { page_sweep_node(node); }
  void keys_so_far(const KeyRecord& keys) override {
    link_.keys = keys;
    link_.profile_in_keys = link_.setup.whole_profile && !record_.traces.empty();
  }
  // Said as soon as the picture is held, so that what the run left can be saved meanwhile.
  void holding(const RunEnd& end) override { tell_end(end); }

 private:
  RunRecord& record_;
  RunLink& link_;
};

int run_page(Frontend& frontend, const std::vector<std::string>& args) {
  const ParsedCommandLine parsed = parse_command_line(args, false);
  if (!parsed.error.empty()) {
    page_failed(("tervanok: " + parsed.error).c_str());
    return 2;
  }
  page_presets(preset_lines().c_str());
  page_materials(material_lines().c_str());
  // The page may save the log at any time while it is open, after the program has ended too:
  // the record is the page's from here on, and lives as long as the page.
  RunRecord& record = *new RunRecord;
  page_record(&record);
  // The link too: the page may make one at any time.
  RunLink& link = *new RunLink;
  page_link(&link);
  link.setup.face_keys = parsed.options.faces.size();
  if (!parsed.options.profile.empty()) {
    link.setup.whole_profile = true;
    std::string digits;
    for (const Key key : parsed.options.profile) digits += static_cast<char>(key.code());
    page_given_profile(digits.c_str());
  }
  PageWatcher watcher(record, link);
  RunSetup setup;
  setup.watched = true;
  const RunEnd end = run_on_frontend(frontend, parsed.options, setup, watcher);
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

// The profile log of the record that the page was given, as --profile-log writes it with the
// `wall` of --wall (empty for none), in memory that the page frees; null when there is no room
// for it.
extern "C" EMSCRIPTEN_KEEPALIVE char* tervanok_page_profile_log(const void* record,
                                                                const char* wall) {
  return tervanok::page_text([&] {
    return tervanok::profile_log(*static_cast<const tervanok::RunRecord*>(record),
                                 tervanok::parse_wall(wall).wall);
  });
}

// The keys of the link that the page was given, as the one line of its keys= (the key log's lines
// joined: their ends are no keys, and every key that is one is written as an escape), in memory
// that the page frees; null when there is no room for it. It never waits, so the page may call it
// while the program sleeps.
extern "C" EMSCRIPTEN_KEEPALIVE char* tervanok_page_link_keys(const void* link) {
  return tervanok::page_text([&] {
    const auto& run = *static_cast<const tervanok::RunLink*>(link);
    std::string line = tervanok::key_script_text(
        tervanok::keys_beside_setup(run.keys, run.setup.face_keys, run.profile_in_keys));
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    return line;
  });
}
