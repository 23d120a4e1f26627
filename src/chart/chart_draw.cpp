// A chart drawn as a file's bytes: PNG, SVG or PDF, axes, legend and text by PLplot on cairo.
#include "chart/chart_draw.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <plplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chart/clip.hpp"

namespace tervanok {

namespace {

// The page in points: 10 by 7.5 inches, the 4:3 of the program's own screen. A PNG has 1.5
// pixels a point.
constexpr double PAGE_WIDTH = 720.0;
constexpr double PAGE_HEIGHT = 540.0;
constexpr double PNG_SCALE = 1.5;
constexpr const char* DEVICE = "extcairo";
constexpr const char* MARK = "\u2022";  // a bullet, the same on the chart and in its legend

// Colour map 0's entries as this chart uses them; PLplot's own first sixteen are replaced.
constexpr PLINT BACKGROUND = 0;
constexpr PLINT INK = 1;
constexpr PLINT FIRST_LINE_COLOUR = 2;
constexpr PLINT MAX_LINE_COLOURS = 120;
constexpr PLINT LEGEND_ROWS = static_cast<PLINT>(MAX_LEGEND_ENTRIES / 2);

// PLplot reads '#' as the start of an escape; our texts have none of them.
std::string plain(const std::string& text) {
  std::string out;
  for (const char c : text) {
    out += c;
    if (c == '#') out += '#';
  }
  return out;
}

// Where an error inside PLplot ends up: PLplot would exit, so the one line is said here and the
// process ends with the status of a file that cannot be written. No file is half-written then:
// the chart's temporary is made only once its bytes are known.
int on_plplot_exit(const char* message) {
  std::fprintf(stderr, "tervanok: the chart cannot be drawn: PLplot: %s\n", message);
  std::fflush(stderr);
  std::_Exit(1);
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// One PLplot stream drawing into the context, ended whatever happens.
class PlotSession {
 public:
  explicit PlotSession(cairo_t* context) {
    plsexit(on_plplot_exit);
    plsdev(DEVICE);
    plspage(72.0, 72.0, static_cast<PLINT>(PAGE_WIDTH), static_cast<PLINT>(PAGE_HEIGHT), 0, 0);
    plscmap0n(FIRST_LINE_COLOUR + MAX_LINE_COLOURS);
    plscol0(BACKGROUND, 255, 255, 255);
    plscol0(INK, 0, 0, 0);
    plinit();
    pl_cmd(PLESC_DEVINIT, context);
  }
  ~PlotSession() { plend(); }
  PlotSession(const PlotSession&) = delete;
  PlotSession& operator=(const PlotSession&) = delete;
};

// The colour map's entry for a line's colour, added as lines come.
class Palette {
 public:
  PLINT entry(Rgb c) {
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      if (colours_[i].r == c.r && colours_[i].g == c.g && colours_[i].b == c.b) {
        return FIRST_LINE_COLOUR + static_cast<PLINT>(i);
      }
    }
    if (static_cast<PLINT>(colours_.size()) == MAX_LINE_COLOURS) return INK;
    colours_.push_back(c);
    const PLINT at = FIRST_LINE_COLOUR + static_cast<PLINT>(colours_.size() - 1);
    plscol0(at, c.r, c.g, c.b);
    return at;
  }

 private:
  std::vector<Rgb> colours_;
};

double axis_x(const ChartData& data, double x) { return data.log_x ? std::log10(x) : x; }

// PLplot's own line styles: 1 solid, 3 long dashes, 2 short dashes, 5 a long and a short dash.
PLINT style_number(LineStyle style) {
  switch (style) {
    case LineStyle::Solid:
      return 1;
    case LineStyle::Dashed:
      return 3;
    case LineStyle::ShortDashed:
      return 2;
    case LineStyle::DashDot:
      return 5;
  }
  return 1;
}

void draw_lines(const ChartData& data, const Box& box, Palette& palette) {
  for (const ChartLine& line : data.lines) {
    std::vector<double> x;
    x.reserve(line.x.size());
    for (const double v : line.x) x.push_back(axis_x(data, v));
    plcol0(palette.entry(line.colour));
    pllsty(style_number(line.style));
    plwidth(line.width);
    for (const Piece& piece : visible_pieces(x, line.y, box)) {
      std::vector<PLFLT> px;
      std::vector<PLFLT> py;
      for (const auto& [a, b] : piece) {
        px.push_back(a);
        py.push_back(b);
      }
      if (px.size() > 1) plline(static_cast<PLINT>(px.size()), px.data(), py.data());
      if (line.marks) plstring(static_cast<PLINT>(px.size()), px.data(), py.data(), MARK);
    }
  }
  pllsty(1);
  plwidth(1.0);
}

// Colour map 1 for temperatures: from near black through purple and red to pale yellow.
void heat_colours() {
  PLFLT at[] = {0.0, 0.25, 0.5, 0.75, 1.0};
  PLFLT r[] = {0.0, 0.34, 0.74, 0.98, 0.99};
  PLFLT g[] = {0.0, 0.06, 0.22, 0.56, 1.0};
  PLFLT b[] = {0.02, 0.43, 0.33, 0.04, 0.64};
  plscmap1l(1, 5, at, r, g, b, nullptr);
}

void draw_map(const ChartData& data, const ChartMap& map) {
  heat_colours();
  for (std::size_t c = 0; c < map.columns.size(); ++c) {
    const double x0 = axis_x(data, map.x_edges[c]);
    const double x1 = axis_x(data, map.x_edges[c + 1]);
    for (std::size_t r = 0; r < map.columns[c].size(); ++r) {
      const double value = map.columns[c][r];
      if (std::isnan(value)) continue;
      plcol1(std::clamp((value - map.low) / (map.high - map.low), 0.0, 1.0));
      // Each cell a little larger than its share, so that no seam of background shows between
      // cells where the drawing is smoothed.
      const double pad_x = (x1 - x0) * 0.02;
      const double pad_y = (map.y_edges[r + 1] - map.y_edges[r]) * 0.02;
      PLFLT xs[] = {x0 - pad_x, x1 + pad_x, x1 + pad_x, x0 - pad_x};
      PLFLT ys[] = {map.y_edges[r] - pad_y, map.y_edges[r] - pad_y, map.y_edges[r + 1] + pad_y,
                    map.y_edges[r + 1] + pad_y};
      plfill(4, xs, ys);
    }
  }
  // Cells padded past the edge are covered again by the frame.
  plcol0(INK);
  plbox("bclnst", 0.0, 0, "bcnstv", 0.0, 0);

  PLFLT colorbar_width = 0;
  PLFLT colorbar_height = 0;
  const char* axis_options[] = {"bcvtm"};
  PLFLT ticks[] = {0.0};
  PLINT sub_ticks[] = {0};
  const std::string label = plain(map.scale_label);
  const char* labels[] = {label.c_str()};
  // Beside the bar, not above it, where the subtitle runs.
  PLINT label_options[] = {PL_COLORBAR_LABEL_RIGHT};
  constexpr PLINT STEPS = 91;
  std::vector<PLFLT> scale;
  scale.reserve(STEPS);
  for (PLINT i = 0; i < STEPS; ++i)
    scale.push_back(map.low + (map.high - map.low) * i / (STEPS - 1));
  PLINT n_values[] = {STEPS};
  const PLFLT* values[] = {scale.data()};
  plcolorbar(&colorbar_width, &colorbar_height, PL_COLORBAR_GRADIENT,
             PL_POSITION_RIGHT | PL_POSITION_OUTSIDE | PL_POSITION_VIEWPORT, 0.02, 0.0, 0.03, 1.0,
             BACKGROUND, INK, 1, 0.0, 0.0, 0, 0.0, 1, label_options, labels, 1, axis_options, ticks,
             sub_ticks, n_values, values);
}

// Each line's label in its colour, then what the styles stand for in ink, then how many labels
// were left out: at most two columns of 18.
void draw_legend(const ChartData& data, Palette& palette) {
  std::vector<std::string> texts;
  std::vector<PLINT> options, colours, styles, symbol_numbers;
  std::vector<PLFLT> widths, symbol_scales;
  const auto add = [&](const std::string& text, PLINT option, PLINT colour, PLINT style,
                       double width) {
    texts.push_back(plain(text));
    options.push_back(option);
    colours.push_back(colour);
    styles.push_back(style);
    widths.push_back(width);
    symbol_numbers.push_back(1);
    symbol_scales.push_back(1.0);
  };
  for (const ChartLine& line : data.lines) {
    if (line.label.empty()) continue;
    add(line.label, PL_LEGEND_LINE | (line.marks ? PL_LEGEND_SYMBOL : 0),
        palette.entry(line.colour), 1, line.width);
  }
  if (!data.legend_more.empty()) add(data.legend_more, PL_LEGEND_NONE, INK, 1, 1.0);
  for (const ChartData::Key& key : data.keys)
    add(key.label, PL_LEGEND_LINE, INK, style_number(key.style), 1.0);
  if (texts.empty()) return;
  const auto count = static_cast<PLINT>(texts.size());
  std::vector<const char*> text_pointers;
  text_pointers.reserve(texts.size());
  for (const std::string& t : texts) text_pointers.push_back(t.c_str());
  const std::vector<PLINT> text_colours(texts.size(), INK);
  const std::vector<const char*> symbols(texts.size(), MARK);
  const PLINT rows = std::min<PLINT>(count, LEGEND_ROWS);
  const PLINT columns = (count + rows - 1) / rows;
  PLFLT width = 0;
  PLFLT height = 0;
  pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
           PL_POSITION_RIGHT | PL_POSITION_OUTSIDE | PL_POSITION_VIEWPORT, 0.02, 0.0, 0.05,
           BACKGROUND, INK, 1, rows, columns, count, options.data(), 0.5, 0.55, 1.6, 0.0,
           text_colours.data(), text_pointers.data(), nullptr, nullptr, nullptr, nullptr,
           colours.data(), styles.data(), widths.data(), colours.data(), symbol_scales.data(),
           symbol_numbers.data(), symbols.data());
}

// The legend's entries, as draw_legend lists them.
std::size_t legend_entries(const ChartData& data) {
  std::size_t entries = data.keys.size() + (data.legend_more.empty() ? 0 : 1);
  for (const ChartLine& line : data.lines) entries += line.label.empty() ? 0 : 1;
  return entries;
}

// A text's width in millimetres at the current character height, reckoned generously: the
// cairo fonts' letters average about half their height across, and a line of them no more than 0.7.
double text_width(const std::string& text) {
  PLFLT default_height = 0;
  PLFLT height = 0;
  plgchr(&default_height, &height);
  std::size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return static_cast<double>(characters) * height * 0.7;
}

// Where the plot ends, so that the legend beside it stays on the page: each of its columns as wide
// as the line's sample and its longest text, a share of the page's width that the legend's text
// size gives.
double legend_left(const ChartData& data) {
  std::size_t longest = data.legend_more.size();
  for (const ChartData::Key& key : data.keys) longest = std::max(longest, key.label.size());
  for (const ChartLine& line : data.lines) longest = std::max(longest, line.label.size());
  const std::size_t columns = legend_entries(data) > static_cast<std::size_t>(LEGEND_ROWS) ? 2 : 1;
  constexpr double SAMPLE = 0.065;  // the line's sample and the gaps around the text
  constexpr double LETTER = 0.0072;
  const double legend = static_cast<double>(columns) * (SAMPLE + LETTER * double(longest));
  return std::clamp(0.97 - 0.02 - legend, 0.45, 0.82);
}

// The page's width in millimetres, and the margin that text keeps from either edge.
constexpr double PAGE_MM = PAGE_WIDTH / 72.0 * 25.4;
constexpr double TEXT_MARGIN = PAGE_MM * 0.04;

// A text in as few lines as keep each within the page's margins at the current character height,
// split after a "; " (the first lines as long as fit); a part with no "; " to split at stays whole.
std::vector<std::string> lines_within_page(const std::string& text) {
  constexpr double ROOM = PAGE_MM - 2.0 * TEXT_MARGIN;
  std::vector<std::string> lines;
  std::string rest = text;
  while (text_width(rest) > ROOM) {
    std::size_t split = std::string::npos;
    for (std::size_t at = rest.find("; "); at != std::string::npos; at = rest.find("; ", at + 1)) {
      if (text_width(rest.substr(0, at + 1)) > ROOM) break;
      split = at;
    }
    if (split == std::string::npos) break;
    lines.push_back(rest.substr(0, split + 1));
    rest = rest.substr(split + 2);
  }
  lines.push_back(rest);
  return lines;
}

// Lines of text above the plot, the last `disp` character heights above it and each `spacing`
// above the next: centred over the plot (from `left` to `right` of the page's width) where a line
// fits there, else moved in just far enough to stay inside the page, since a wide legend leaves
// the plot's middle well left of the page's.
void draw_above(const std::vector<std::string>& lines, double disp, double spacing, double left,
                double right) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double half = text_width(lines[i]) / 2.0;
    const double centre = (left + right) / 2.0 * PAGE_MM;
    const double low = TEXT_MARGIN + half;
    const double high = PAGE_MM - TEXT_MARGIN - half;
    const double moved = low > high ? PAGE_MM / 2.0 : std::clamp(centre, low, high);
    const double pos = moved == centre ? 0.5 : (moved / PAGE_MM - left) / (right - left);
    plmtex("t", disp + spacing * static_cast<double>(lines.size() - 1 - i), pos, 0.5,
           lines[i].c_str());
  }
}

// The subtitle below the title: one line 1.6 character heights above the plot, or split as
// lines_within_page splits it, the last 1.4 above and each 1.3 above the next.
void draw_subtitle(const std::string& subtitle, double left, double right) {
  plschr(0.0, 0.8);
  const std::vector<std::string> lines = lines_within_page(plain(subtitle));
  if (lines.size() == 1) {
    draw_above(lines, 1.6, 0.0, left, right);
  } else {
    draw_above(lines, 1.4, 1.3, left, right);
  }
}

void draw(const ChartData& data) {
  Palette palette;
  pladv(0);
  // Room on the right for the legend or the colour scale.
  const double right = data.maps.empty() ? legend_left(data) : 0.80;
  constexpr double LEFT = 0.1;
  plvpor(LEFT, right, 0.11, 0.86);
  const Box box{axis_x(data, data.x_min), axis_x(data, data.x_max), data.y_min, data.y_max};
  plwind(box.x_min, box.x_max, box.y_min, box.y_max);
  plcol0(INK);
  plschr(0.0, 0.9);
  if (!data.maps.empty()) {
    draw_map(data, data.maps.front());
  } else {
    plbox(data.log_x ? "bclnst" : "bcnst", 0.0, 0, "bcnstv", 0.0, 0);
  }
  pllab(plain(data.x_label).c_str(), plain(data.y_label).c_str(), "");
  plschr(0.0, 1.0);
  draw_above(lines_within_page(plain(data.title)), 3.6, 1.2, LEFT, right);
  draw_subtitle(data.subtitle, LEFT, right);
  plschr(0.0, 0.9);
  draw_lines(data, box, palette);
  if (data.maps.empty()) {
    plcol0(INK);
    plbox(data.log_x ? "bclst" : "bcst", 0.0, 0, "bcstv", 0.0, 0);
    draw_legend(data, palette);
  }
}

}  // namespace

std::string charts_unavailable() {
  // Asking PLplot for a device it has not got would make it ask on the terminal for another.
  constexpr int MAX_DEVICES = 128;
  const char* menu[MAX_DEVICES] = {};
  const char* names[MAX_DEVICES] = {};
  const char** menu_pointer = menu;
  const char** name_pointer = names;
  int count = MAX_DEVICES;
  plgDevs(&menu_pointer, &name_pointer, &count);
  for (int i = 0; i < count && i < MAX_DEVICES; ++i) {
    if (names[i] != nullptr && std::string_view(names[i]) == DEVICE) return {};
  }
  return "tervanok: charts need PLplot's cairo driver, which is not installed (Debian: "
         "plplot-driver-cairo)";
}

std::string draw_chart(const ChartData& data, ChartFormat format) {
  std::string bytes;
  Surface surface;
  switch (format) {
    case ChartFormat::Png:
      surface.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                               static_cast<int>(PAGE_WIDTH * PNG_SCALE),
                                               static_cast<int>(PAGE_HEIGHT * PNG_SCALE)));
      break;
    case ChartFormat::Svg:
      surface.reset(cairo_svg_surface_create_for_stream(append, &bytes, PAGE_WIDTH, PAGE_HEIGHT));
      break;
    case ChartFormat::Pdf:
      surface.reset(cairo_pdf_surface_create_for_stream(append, &bytes, PAGE_WIDTH, PAGE_HEIGHT));
      // Left alone, cairo writes the time the file was made; an empty date writes none, so that
      // the same run gives the same file.
      cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATE_DATE, "");
      cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "tervanok");
      break;
  }
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(
        "cannot make the chart's surface: " +
        std::string(cairo_status_to_string(cairo_surface_status(surface.get()))));
  }
  {
    const Context context(cairo_create(surface.get()));
    if (format == ChartFormat::Png) cairo_scale(context.get(), PNG_SCALE, PNG_SCALE);
    cairo_set_source_rgb(context.get(), 1.0, 1.0, 1.0);
    cairo_paint(context.get());
    const PlotSession session(context.get());
    draw(data);
  }
  if (format == ChartFormat::Png) {
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png_stream(surface.get(), append, &bytes) != CAIRO_STATUS_SUCCESS) {
      throw std::runtime_error("cannot encode the chart as PNG");
    }
  }
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(
        "cannot finish the chart: " +
        std::string(cairo_status_to_string(cairo_surface_status(surface.get()))));
  }
  return bytes;
}

}  // namespace tervanok
