// The window front end: the emulated screen in a desktop window, its keyboard, the bell as a tone.
#pragma once

#include <memory>
#include <string>

#include "console/frontend.hpp"
#include "console/screen_image.hpp"
#include "console/window/window_layout.hpp"

namespace tervanok {

// A window that shows the screen at the 4:3 shape of the old display, in whole-number scales,
// the rest in the border colour. It can be resized, maximised and made full screen by the
// window manager; a double click on it also toggles full screen, since every key belongs to
// the program. Closing it is reported as the display closed.
class WindowFrontend : public Frontend {
 public:
  // What the window shows now, read back from it, border and all, at its size in pixels.
  virtual Image read_back() = 0;
};

// Opens the window, sized to fit the desktop, or at `size` where one is given. Null, and one
// line in `why`, where no window can be opened: no graphical display is set, or SDL cannot open
// one. Without a sound device the bell is silent; that alone stops nothing.
// The end signals that the program catches are reported from `end_signals`, where not null.
std::unique_ptr<WindowFrontend> start_window(std::string& why, WindowSize size = {},
                                             EndSignalNotes* end_signals = nullptr);

}  // namespace tervanok
