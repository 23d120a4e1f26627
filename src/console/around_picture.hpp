// What a front end may draw around the emulated plot, never over it: the scales at its grid lines
// and what each face of the wall is, as plain words at places on the emulated screen.
#pragma once

#include <string>
#include <vector>

namespace tervanok {

// A label for one line of the plot: `pixel` is the line's pixel row (for a temperature) or
// column (for a node) on the 320 x 200 graphics screen, so that a front end puts the label
// beside the line wherever its own picture of the screen puts that row or column.
struct ScaleMark {
  int pixel = 0;
  std::string label;
  friend bool operator==(const ScaleMark&, const ScaleMark&) = default;
};

// The console knows nothing of the run: the app fills this in once the plot is up, and a front
// end draws it while the screen shows graphics, in as much room as it has around the picture
// (the face labels first where it has little). Every word is UTF-8.
struct AroundPicture {
  // The temperature scale, beside the picture: one mark for each horizontal grid line, top
  // first ("900" at row 0 down to "0" at row 199), and what the numbers are ("degrees").
  std::vector<ScaleMark> temperatures;
  std::string temperature_unit;
  // The node scale, below the picture: the faces and the vertical grid lines, left first ("0" at
  // column 0, "10" at column 32, ... "101" at column 319), and what the numbers are ("node").
  std::vector<ScaleMark> nodes;
  std::string node_unit;
  // What each face is, to stand beside its wall: "fixed at 900°", "insulated".
  std::string left_face;
  std::string right_face;

  bool empty() const {
    return temperatures.empty() && nodes.empty() && left_face.empty() && right_face.empty();
  }
  friend bool operator==(const AroundPicture&, const AroundPicture&) = default;
};

}  // namespace tervanok
