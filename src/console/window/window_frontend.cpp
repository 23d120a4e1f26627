// The window front end: the emulated screen in an SDL window, its keyboard, the bell as a tone.
#include "console/window/window_frontend.hpp"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "console/font.hpp"
#include "console/held_picture.hpp"
#include "console/window/window_ends.hpp"
#include "console/window/window_icon.hpp"
#include "console/window/window_keys.hpp"

namespace tervanok {

namespace {

constexpr const char* TITLE = "tervanok";
constexpr const char* NO_WINDOW = "tervanok: cannot open a window: ";

// The emulated display's font draws ASCII alone; the two other characters of our lines get
// glyphs of their own here, outside the emulated screen.
constexpr Glyph MIDDLE_DOT = {0x00, 0x00, 0x00, 0x18, 0x18, 0x00, 0x00, 0x00};
constexpr Glyph DEGREE = {0x38, 0x6C, 0x6C, 0x38, 0x00, 0x00, 0x00, 0x00};

const Glyph& glyph_of(char code) {
  if (code == MIDDLE_DOT_CODE) return MIDDLE_DOT;
  if (code == DEGREE_CODE) return DEGREE;
  return glyph_for(static_cast<unsigned char>(code));
}

// The glyph codes of a line of ours, which is UTF-8 with the middle dot and the degree sign as
// its characters beyond ASCII.
std::string glyph_codes(std::string_view utf8) {
  std::string codes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      codes.push_back(static_cast<char>(byte));
    } else if (utf8.substr(i, 2) == "\u00B7") {
      codes.push_back(MIDDLE_DOT_CODE);
      ++i;
    } else if (utf8.substr(i, 2) == "\u00B0") {
      codes.push_back(DEGREE_CODE);
      ++i;
    } else if ((byte & 0xC0) != 0x80) {
      codes.push_back('?');
    }
  }
  return codes;
}

// Ink that stands out from the border colour: light grey on a dark one, black on a light one.
std::uint32_t ink_for(std::uint32_t border_rgb, bool bright) {
  const std::uint32_t level =
      ((border_rgb >> 16) & 0xFF) * 3 + ((border_rgb >> 8) & 0xFF) * 6 + (border_rgb & 0xFF);
  if (level > 5 * 255) return 0x000000;
  return bright ? 0xFFFFFF : 0xAAAAAA;
}

// Hints that suit a program a person watches and thinks at; set as defaults, so that SDL's
// environment variables still have the last word. Every one is taken back at the end.
struct Hint {
  const char* name;
  const char* value;
};
constexpr std::array<Hint, 7> HINTS = {{
    // Ctrl+C and a kill from the shell keep their usual meaning instead of becoming a close.
    {SDL_HINT_NO_SIGNAL_HANDLERS, "1"},
    // The screen saver may come on while a question waits for an answer.
    {SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1"},
    // A plain window: the desktop's compositor stays in charge.
    {SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0"},
    // Showing the screen never waits for the display's refresh, so a batch never does.
    {SDL_HINT_RENDER_VSYNC, "0"},
    {SDL_HINT_RENDER_SCALE_QUALITY, "nearest"},
    {SDL_HINT_APP_NAME, TITLE},
    {SDL_HINT_AUDIO_DEVICE_APP_NAME, TITLE},
}};

// Events that the window has no use for; left out, they do not wake a wait for a key.
constexpr std::array<Uint32, 4> IGNORED_EVENTS = {SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP,
                                                  SDL_MOUSEWHEEL, SDL_KEYUP};

std::string sdl_error() {
  std::string error = SDL_GetError();
  std::replace(error.begin(), error.end(), '\n', ' ');
  return error.empty() ? "unknown error" : error;
}

// Whether a graphical display has been named for SDL to open. On systems with X11 or Wayland
// there is none without these, and SDL would otherwise try the bare console's framebuffer.
bool display_is_set() {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__)
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
#else
  return true;
#endif
}

// Whether SDL's video driver shows its windows to someone. SDL falls back to drawing into memory
// where the display it was given does not answer (a DISPLAY left over from another session), and
// such a window would wait for ever for keys that nobody can type; only where SDL_VIDEODRIVER
// names that driver, as a test does, is it what was asked for.
bool shows_on_a_display(const char* driver) {
  if (driver == nullptr) return false;
  const std::string_view name = driver;
  if (name != "offscreen" && name != "dummy") return true;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked == nullptr) return false;
  // The variable may list several drivers, separated by commas.
  std::string_view list = asked;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (list.substr(0, comma) == name) return true;
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return false;
}

// Standard error sent to nowhere for as long as it lives. Where there is no sound card, the ALSA
// library that SDL tries writes a page of complaints there, and a silent bell needs no words.
class QuietStandardError {
 public:
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
#if defined(__unix__) || defined(__APPLE__)
  QuietStandardError() : saved_(::dup(STDERR_FILENO)) {
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }

 private:
  int saved_;
#else
  QuietStandardError() = default;
#endif
};

// The bell: a short square-wave tone, like the PC's speaker, queued to the sound device so that
// ringing never waits for it to be heard. Silent where there is no sound device.
class Bell {
 public:
  static constexpr int FREQUENCY = 800;            // Hz
  static constexpr int DURATION_MS = 250;          // the whole tone
  static constexpr int RAMP_MS = 3;                // eased in and out, so that it does not click
  static constexpr std::int16_t AMPLITUDE = 6000;  // of 32767: audible, not harsh

  void open() {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    audio_ = true;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) return;
    make_tone(have.freq);
    SDL_PauseAudioDevice(device_, 0);
  }

  void ring() {
    if (device_ == 0) return;
    const auto bytes = static_cast<Uint32>(tone_.size() * sizeof(std::int16_t));
    // A bell rung while the last one still sounds joins it, so that a burst of wrong keys does
    // not queue seconds of tone.
    if (SDL_GetQueuedAudioSize(device_) > bytes / 2) return;
    SDL_QueueAudio(device_, tone_.data(), bytes);
  }

  void close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_ = false;
  }

 private:
  void make_tone(int rate) {
    const long samples = static_cast<long>(rate) * DURATION_MS / 1000;
    const long ramp = static_cast<long>(rate) * RAMP_MS / 1000;
    tone_.resize(static_cast<std::size_t>(samples));
    for (long i = 0; i < samples; ++i) {
      const long ease = std::min({i, samples - 1 - i, ramp});
      const long level = AMPLITUDE * ease / std::max(ramp, 1L);
      const bool high = (i * 2 * FREQUENCY / rate) % 2 == 0;
      tone_[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(high ? level : -level);
    }
  }

  bool audio_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::vector<std::int16_t> tone_;
};

class SdlWindow final : public WindowFrontend {
 public:
  explicit SdlWindow(EndSignalNotes* end_signals) : ends_(end_signals) {}
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow() override { shut_down(); }

  bool open(WindowSize size, std::string& why);

  bool can_show_graphics() const override { return true; }
  void show(const Screen& screen) override;
  InputReport take_keys(KeyQueue& keys) override;
  InputReport wait_for_input(KeyQueue& keys, Clock::time_point deadline) override;
  void sound_bell() override { bell_.ring(); }
  void restore() override { shut_down(); }
  void show_status(std::string_view line) override;
  void show_around(const AroundPicture& around) override;
  HoldChoice hold(std::string_view line) override;
  int asked_pace() override;
  Image read_back() override;

 private:
  void toggle_full_screen();
  void drain(KeyQueue& keys);
  void handle(const SDL_Event& event, KeyQueue& keys);
  void click(int x, int y, int clicks);
  void lay_out();
  void upload();
  void draw();
  void draw_around();
  void draw_band();
  void draw_text(std::string_view codes, int x, int y, std::uint32_t ink);
  void fill(const Rect& rect, std::uint32_t rgb);
  // The pace's buttons come with the plot, whose batches they pace, and go with the program.
  bool buttons_shown() const { return graphics_ && !held_; }
  void present();
  void set_icon();
  void shut_down();

  bool hints_ = false;
  bool video_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  Bell bell_;

  Image picture_;  // the screen as last shown, kept for redrawing an uncovered or resized window
  bool graphics_ = false;
  std::uint32_t border_rgb_ = 0;
  const Screen* shown_screen_ = nullptr;
  std::uint64_t shown_revision_ = 0;
  int output_width_ = 0;  // the size the layout is for
  int output_height_ = 0;
  WindowLayout layout_;

  std::string status_;  // the line below the picture, as glyph codes
  AroundPicture around_;
  bool held_ = false;    // the program has ended and its picture is held
  bool closed_ = false;  // the person has closed the window

  int asked_pace_ = PACE_UNCHANGED;   // a button's pace, not yet handed to the console
  int chosen_pace_ = PACE_UNCHANGED;  // the pace the buttons last chose, to light that one up
  bool paused_ = false;

  // Full screen as this window makes it where the window system leaves it to the window (X11,
  // where without a window manager nobody else would): no frame, the whole display, and the
  // window's place and size before, to go back to.
  bool full_screen_ = false;
  SDL_Rect before_full_screen_{};

  bool swallow_text_ = false;  // the last key event named its keystroke: its text is not another

  WindowEnds ends_;
};

bool SdlWindow::open(WindowSize size, std::string& why) {
  if (!display_is_set()) {
    why = std::string(NO_WINDOW) + "no graphical display is set (DISPLAY or WAYLAND_DISPLAY)";
    return false;
  }
  for (const Hint& hint : HINTS) SDL_SetHintWithPriority(hint.name, hint.value, SDL_HINT_DEFAULT);
  hints_ = true;
  {
    // Each driver that SDL tries and finds without a display writes its complaint there; the
    // reason that counts comes back in `why`.
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = NO_WINDOW + sdl_error();
      shut_down();
      return false;
    }
  }
  video_ = true;
  if (const char* driver = SDL_GetCurrentVideoDriver(); !shows_on_a_display(driver)) {
    why = std::string(NO_WINDOW) + "no graphical display answers (SDL has only its " +
          (driver != nullptr ? driver : "unknown") +
          " driver; is DISPLAY or WAYLAND_DISPLAY out of date?)";
    shut_down();
    return false;
  }

  if (size.width <= 0 || size.height <= 0) {
    SDL_Rect desktop{};
    size = SDL_GetDisplayUsableBounds(0, &desktop) == 0 ? initial_window_size(desktop.w, desktop.h)
                                                        : SMALLEST_OPENING_SIZE;
  }
  window_ = SDL_CreateWindow(TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                             size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  ends_.watch(window_);
  // No vsync: presenting a frame must never hold up a batch.
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) {
    why = NO_WINDOW + sdl_error();
    shut_down();
    return false;
  }
  set_icon();
  SDL_SetWindowMinimumSize(window_, std::min(size.width, MINIMUM_WINDOW_SIZE.width),
                           std::min(size.height, MINIMUM_WINDOW_SIZE.height));
  for (const Uint32 type : IGNORED_EVENTS) SDL_EventState(type, SDL_IGNORE);
  SDL_StartTextInput();
  bell_.open();
  present();  // the border colour at once, never what the window held before
  return true;
}

// The window's own icon, for the docks and task bars that show it rather than the menu's. SDL
// keeps a copy of the pixels.
void SdlWindow::set_icon() {
  constexpr int SIZE = 64;
  std::vector<std::uint32_t> pixels = draw_icon(SIZE);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), SIZE, SIZE, 32, SIZE * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;  // the desktop's own icon then, as before
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlWindow::shut_down() {
  bell_.close();
  if (ends_.display_lost()) {
    // Nothing may be asked of an X server that has gone: SDL's close would wait on it for ever.
    // What SDL holds of it goes with the process.
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    video_ = false;
  }
  if (video_) {
    SDL_StopTextInput();
    for (const Uint32 type : IGNORED_EVENTS) SDL_EventState(type, SDL_ENABLE);
  }
  ends_.close_unless_lost(
      [](void* data) {
        auto& self = *static_cast<SdlWindow*>(data);
        if (self.texture_ != nullptr) SDL_DestroyTexture(self.texture_);
        self.texture_ = nullptr;
        if (self.renderer_ != nullptr) SDL_DestroyRenderer(self.renderer_);
        self.renderer_ = nullptr;
        if (self.window_ != nullptr) SDL_DestroyWindow(self.window_);
        self.window_ = nullptr;
        if (self.video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
      },
      this);
  ends_.stop_watching();
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  video_ = false;
  if (hints_) {
    for (const Hint& hint : HINTS) SDL_ResetHint(hint.name);
  }
  hints_ = false;
}

void SdlWindow::show(const Screen& screen) {
  if (renderer_ == nullptr) return;
  if (&screen == shown_screen_ && screen.revision() == shown_revision_) return;
  shown_screen_ = &screen;
  shown_revision_ = screen.revision();
  picture_ = render_screen(screen);
  graphics_ = screen.mode() == ScreenMode::Graphics;
  border_rgb_ = CONSOLE_RGB[static_cast<std::size_t>(screen.border()) % CONSOLE_RGB.size()];
  upload();
  present();
}

void SdlWindow::lay_out() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  if (width == output_width_ && height == output_height_) return;
  output_width_ = width;
  output_height_ = height;
  layout_ = lay_out_window(width, height);
  upload();
}

// The picture goes up resampled to its place at the window's size, and is copied pixel for
// pixel: the texture never scales, so every renderer shows the same.
void SdlWindow::upload() {
  if (picture_.rgb.empty() || layout_.picture.width <= 0) return;
  const Image scaled = resample_picture(picture_, layout_.picture.width, layout_.picture.height);
  if (texture_ == nullptr || texture_width_ != scaled.width || texture_height_ != scaled.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    // RGB888 is 0x00RRGGBB in each 32-bit word, just as the picture holds its pixels.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 scaled.width, scaled.height);
    if (texture_ == nullptr) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    texture_width_ = scaled.width;
    texture_height_ = scaled.height;
  }
  SDL_UpdateTexture(texture_, nullptr, scaled.rgb.data(),
                    scaled.width * static_cast<int>(sizeof(std::uint32_t)));
}

void SdlWindow::fill(const Rect& rect, std::uint32_t rgb) {
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                         static_cast<Uint8>(rgb), SDL_ALPHA_OPAQUE);
  const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
  SDL_RenderFillRect(renderer_, &target);
}

void SdlWindow::draw() {
  lay_out();
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(border_rgb_ >> 16),
                         static_cast<Uint8>(border_rgb_ >> 8), static_cast<Uint8>(border_rgb_),
                         SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  if (texture_ != nullptr) {
    const Rect& p = layout_.picture;
    const SDL_Rect target{p.x, p.y, texture_width_, texture_height_};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  if (graphics_) draw_around();
  draw_band();
}

// A line of glyphs, a glyph pixel at a time, which costs nothing beside a picture that changes
// at most once a batch.
void SdlWindow::draw_text(std::string_view codes, int x, int y, std::uint32_t ink) {
  const TextSize& size = layout_.text;
  SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(ink >> 16), static_cast<Uint8>(ink >> 8),
                         static_cast<Uint8>(ink), SDL_ALPHA_OPAQUE);
  std::vector<SDL_Rect> pixels;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const Glyph& glyph = glyph_of(codes[i]);
    const int left = x + static_cast<int>(i) * size.cell_width();
    for (int gy = 0; gy < 8; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        if (((glyph[static_cast<std::size_t>(gy)] >> (7 - gx)) & 1U) == 0) continue;
        pixels.push_back(
            SDL_Rect{left + gx * size.scale_x, y + gy * size.scale_y, size.scale_x, size.scale_y});
      }
    }
  }
  SDL_RenderFillRects(renderer_, pixels.data(), static_cast<int>(pixels.size()));
}

// The scales at the grid lines and the faces above the walls, in the border around the picture,
// never over it.
void SdlWindow::draw_around() {
  if (around_.empty() || layout_.faces.height == 0) return;
  const WindowLayout& l = layout_;
  const int cw = l.text.cell_width();
  const int ch = l.text.cell_height();
  const std::uint32_t ink = ink_for(border_rgb_, false);
  const auto width_of = [cw](const std::string& codes) {
    return static_cast<int>(codes.size()) * cw;
  };
  for (const ScaleMark& mark : around_.temperatures) {
    const std::string label = glyph_codes(mark.label) + DEGREE_CODE;
    const int y =
        std::clamp(window_y_of(l, Screen::HEIGHT, mark.pixel) - ch / 2, 0, output_height_ - ch);
    // On both sides, so that either wall's temperatures are read off beside it.
    draw_text(label, l.picture.x - l.gap - width_of(label), y, ink);
    draw_text(label, l.picture.x + l.picture.width + l.gap, y, ink);
  }
  for (const ScaleMark& mark : around_.nodes) {
    const std::string label = glyph_codes(mark.label);
    const int x = std::clamp(window_x_of(l, Screen::WIDTH, mark.pixel) - width_of(label) / 2, 0,
                             output_width_ - width_of(label));
    draw_text(label, x, l.nodes.y, ink);
  }
  const std::uint32_t bright = ink_for(border_rgb_, true);
  draw_text(glyph_codes(around_.left_face), l.faces.x, l.faces.y, bright);
  const std::string right = glyph_codes(around_.right_face);
  draw_text(right, l.faces.x + l.faces.width - width_of(right), l.faces.y, bright);
}

// The status line, or the held picture's end line, and while the program runs the buttons of
// the pace beside it.
void SdlWindow::draw_band() {
  const BandParts parts = lay_out_band(layout_, buttons_shown());
  if (parts.status.width <= 0) return;
  const int cw = layout_.text.cell_width();
  const std::vector<std::string> rows =
      wrap_text(status_, parts.status.width / cw, layout_.status_rows);
  const std::uint32_t ink = ink_for(border_rgb_, held_);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    draw_text(rows[i], parts.status.x,
              parts.status.y + static_cast<int>(i) * layout_.text.line_pitch(), ink);
  }
  if (!buttons_shown()) return;
  const std::uint32_t plain = ink_for(border_rgb_, false);
  const std::uint32_t lit = ink_for(border_rgb_, true);
  for (std::size_t i = 0; i < PACE_CONTROLS.size(); ++i) {
    const Rect& button = parts.buttons[i];
    if (button.width == 0) continue;
    const bool on = PACE_CONTROLS[i] == PaceControl::Pause
                        ? paused_
                        : !paused_ && chosen_pace_ == pace_of(PACE_CONTROLS[i]);
    // A chosen button is lit: its face in the ink, its word in the border's colour.
    const std::uint32_t face = on ? lit : plain;
    fill(button, face);
    fill({button.x + layout_.text.scale_x, button.y + layout_.text.scale_y / 2 + 1,
          button.width - 2 * layout_.text.scale_x, button.height - layout_.text.scale_y - 2},
         on ? lit : border_rgb_);
    draw_text(pace_control_label(PACE_CONTROLS[i]), button.x + cw / 2,
              button.y + layout_.text.scale_y, on ? border_rgb_ : plain);
  }
  draw_text(PACE_CONTROLS_NOTE, parts.note.x, parts.note.y, plain);
}

void SdlWindow::show_status(std::string_view line) {
  std::string codes = glyph_codes(line);
  if (codes == status_) return;
  status_ = std::move(codes);
  present();
}

void SdlWindow::show_around(const AroundPicture& around) {
  if (around == around_) return;
  around_ = around;
  present();
}

int SdlWindow::asked_pace() {
  const int asked = asked_pace_;
  asked_pace_ = PACE_UNCHANGED;
  return asked;
}

HoldChoice SdlWindow::hold(std::string_view line) {
  if (closed_ || window_ == nullptr) return HoldChoice::Leave;
  held_ = true;
  status_ = glyph_codes(line);
  present();
  const HoldChoice choice = wait_for_hold_choice(*this);
  held_ = false;
  status_.clear();
  // The next run's console starts at the run's own pace: a pace the buttons chose holds for it
  // too.
  paused_ = false;
  asked_pace_ = chosen_pace_;
  // The next run's screen is a new one, whatever its revision: show it whole.
  shown_screen_ = nullptr;
  return choice;
}

void SdlWindow::present() {
  if (renderer_ == nullptr || ends_.display_lost()) return;
  draw();
  SDL_RenderPresent(renderer_);
}

Image SdlWindow::read_back() {
  Image image;
  if (renderer_ == nullptr) return image;
  // Read before presenting: afterwards the back buffer's contents are the driver's business.
  draw();
  SDL_GetRendererOutputSize(renderer_, &image.width, &image.height);
  image.rgb.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, image.rgb.data(),
                       image.width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_RenderPresent(renderer_);
  for (std::uint32_t& pixel : image.rgb) pixel &= 0xFFFFFF;
  return image;
}

InputReport SdlWindow::take_keys(KeyQueue& keys) {
  if (const InputReport ended = ends_.ending(); ended.ends_run()) return ended;
  if (window_ == nullptr) return {InputEvent::DisplayLost};
  drain(keys);
  return {closed_ ? InputEvent::DisplayClosed : InputEvent::Arrived};
}

InputReport SdlWindow::wait_for_input(KeyQueue& keys, Clock::time_point deadline) {
  if (const InputReport ended = ends_.ending(); ended.ends_run()) return ended;
  if (window_ == nullptr) return {InputEvent::DisplayLost};
  const std::size_t before = keys.pushed();
  drain(keys);
  while (keys.pushed() == before && !closed_) {
    int timeout_ms = -1;
    if (deadline != Clock::time_point::max()) {
      const Clock::time_point now = Clock::now();
      if (now >= deadline) return {InputEvent::TimedOut};
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
      timeout_ms = static_cast<int>(std::clamp<decltype(left)>(left, 1, INT_MAX));
    }
    SDL_Event event;
    const int slice_ms = ends_.wait_slice_ms(timeout_ms);
    if (SDL_WaitEventTimeout(&event, slice_ms) == 1) {
      handle(event, keys);
      drain(keys);
    } else if (slice_ms < 0) {
      return {InputEvent::DisplayLost};  // the event queue itself has failed: the display is gone
    }
    if (const InputReport ended = ends_.ending(); ended.ends_run()) return ended;
  }
  return {closed_ ? InputEvent::DisplayClosed : InputEvent::Arrived};
}

void SdlWindow::drain(KeyQueue& keys) {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    handle(event, keys);
  }
}

void SdlWindow::handle(const SDL_Event& event, KeyQueue& keys) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          present();
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN: {
      // Each key event, an auto-repeated one too, is one keystroke.
      const Key key = key_for_key_down(event.key.keysym);
      swallow_text_ = !key.empty();
      if (!key.empty()) keys.push(key);
      break;
    }
    case SDL_TEXTINPUT:
      if (!swallow_text_) push_text_keys(event.text.text, keys);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT) {
        click(event.button.x, event.button.y, event.button.clicks);
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture's contents, or the texture itself, are gone: make it again from the picture.
      if (texture_ != nullptr) SDL_DestroyTexture(texture_);
      texture_ = nullptr;
      upload();
      present();
      break;
    default:
      break;
  }
}

// A click on a button of the pace works it; a double click anywhere else toggles full screen.
// The mouse's coordinates are the window's, which on a high-density display are not the
// renderer's pixels.
void SdlWindow::click(int x, int y, int clicks) {
  int window_width = 0;
  int window_height = 0;
  SDL_GetWindowSize(window_, &window_width, &window_height);
  if (window_width > 0 && window_height > 0) {
    x = x * output_width_ / window_width;
    y = y * output_height_ / window_height;
  }
  const BandParts parts = lay_out_band(layout_, buttons_shown());
  for (std::size_t i = 0; i < PACE_CONTROLS.size(); ++i) {
    if (!buttons_shown() || !parts.buttons[i].contains(x, y)) continue;
    const PaceControl button = PACE_CONTROLS[i];
    if (button == PaceControl::Pause) {
      paused_ = !paused_;
      asked_pace_ =
          paused_ ? PACE_HELD : (chosen_pace_ == PACE_UNCHANGED ? PACE_RESUMED : chosen_pace_);
    } else {
      paused_ = false;
      chosen_pace_ = pace_of(button);
      asked_pace_ = chosen_pace_;
    }
    present();
    return;
  }
  if (clicks == 2) toggle_full_screen();
}

void SdlWindow::toggle_full_screen() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") {
    // Elsewhere the window system makes a window full screen itself.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // X11 leaves it to a window manager, and without one SDL's full screen only zooms and crops:
  // here the window covers its display itself, without a frame, and goes back to where it was.
  if (full_screen_) {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, before_full_screen_.w, before_full_screen_.h);
    SDL_SetWindowPosition(window_, before_full_screen_.x, before_full_screen_.y);
    full_screen_ = false;
  } else {
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &before_full_screen_.x, &before_full_screen_.y);
    SDL_GetWindowSize(window_, &before_full_screen_.w, &before_full_screen_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
    full_screen_ = true;
  }
  present();
}

}  // namespace

std::unique_ptr<WindowFrontend> start_window(std::string& why, WindowSize size,
                                             EndSignalNotes* end_signals) {
  auto window = std::make_unique<SdlWindow>(end_signals);
  if (!window->open(size, why)) return nullptr;
  return window;
}

}  // namespace tervanok
