// What the lines beside the emulated screen say: where a run is, how it ended, and the scales and
// faces around the plot.
#pragma once

#include <optional>
#include <string>

#include "analysis/wall.hpp"
#include "console/around_picture.hpp"
#include "console/program_end.hpp"
#include "console/screen.hpp"
#include "state/run_state.hpp"

namespace tervanok {

enum class RunPhase {
  Questions,  // the title and the side questions: nothing to count yet
  Sweep,      // the initial profile, node by node
  Batches,    // the profile entered, then traced after every batch
};

// How far a run has come, as the run's watch sees it.
struct RunProgress {
  RunPhase phase = RunPhase::Questions;
  int node = 0;    // in the sweep: the node waiting for its key, 1 to 100
  int batch = 0;   // in the batches: the last batch traced, 0 for the entered profile
  long steps = 0;  // the steps run by the end of that batch
  float diffusion_number = 0.0f;
  // The faces as the side questions left them, from the sweep on; a fixed face's temperature.
  SideMode left_mode = SideMode::Fixed;
  SideMode right_mode = SideMode::Fixed;
  float left_temperature = 0.0f;
  float right_temperature = 0.0f;
  friend bool operator==(const RunProgress&, const RunProgress&) = default;
};

// "node 37 of 100" in the sweep; "batch 12 · 595 steps · Fo = 0.0233" in the batches, Fo being the
// Fourier number K·steps / 101², the time over the wall's own time scale; empty before the sweep.
// Where a real wall is given, its time too: "batch 12 · 595 steps · Fo = 0.0233 · t = 1.30 h".
// UTF-8.
std::string status_text(const RunProgress& progress, const std::optional<Wall>& wall = {});

// The status line as it is shown: status_text, and after it, when the run steps with a diffusion
// number of its own, "K = 0.6, not the original 0.4", since the run is then no longer the
// original program's.
std::string shown_status(const RunProgress& progress, const std::optional<Wall>& wall = {});

// How the run ended, as one line: "Stopped by a key after batch 12 (595 steps)", "Ended with
// Overflow after batch 32 (118046 steps)" and the like.
std::string end_text(EndReason reason, const RunProgress& progress);

// What stands around the plot from the sweep on: the temperature scale at the grid's rows, the
// node scale at the faces and the grid's columns, and "fixed at 900°" or "insulated" for each
// face; empty before the sweep. The places are where the screen's own world window, which the
// plot set, puts those lines.
AroundPicture around_plot(const RunProgress& progress, const Screen& screen);

// The line of a held picture: how the run ended and what the keys do now; after the stop key,
// "Stopped after batch 12 (595 steps) · R: again · G: go on · other keys: leave".
std::string hold_text(EndReason reason, const RunProgress& progress);

}  // namespace tervanok
