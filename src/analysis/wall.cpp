// A real wall behind the model's units: a material (or a diffusivity) and a thickness, and the
// time of a trace in seconds, minutes, hours or days.
#include "analysis/wall.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "analysis/analytic.hpp"
#include "analysis/ascii_case.hpp"

namespace tervanok {

namespace {

// A number that is the whole of `text` and finite; nothing for anything else.
std::optional<double> whole_number(std::string_view text) {
  if (text.empty() || text.size() > 64) return std::nullopt;
  const std::string copy(text);
  // strtod would take "inf", "nan" and hexadecimal too; a wall is written in plain decimals.
  if (copy.find_first_not_of("0123456789.eE+-") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The value rounded to three significant digits, as three_digits shows it.
double rounded(double value) { return std::strtod(three_digits(value).c_str(), nullptr); }

}  // namespace

std::string three_digits(double value) {
  char text[64];
  if (!(value > 0.0)) {
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  const int magnitude = static_cast<int>(std::floor(std::log10(value)));
  int decimals = std::max(0, 2 - magnitude);
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  // Rounded up to the next power of ten ("1.000" from 0.9996), the value has one digit more.
  if (decimals > 0 && std::strtod(text, nullptr) >= std::pow(10.0, magnitude + 1)) {
    std::snprintf(text, sizeof text, "%.*f", --decimals, value);
  }
  return text;
}

const std::vector<Material>& materials() {
  // Incropera and DeWitt, Fundamentals of Heat and Mass Transfer, appendix A: the properties of
  // metals, of common building materials and of saturated water, near 300 K.
  static const std::vector<Material> TABLE = {
      {"aluminium", "aluminium, pure", 237.0, 2702.0, 903.0},
      {"brick", "brick, common", 0.72, 1920.0, 835.0},
      {"concrete", "concrete, stone mix", 1.4, 2300.0, 880.0},
      {"copper", "copper, pure", 401.0, 8933.0, 385.0},
      {"glass", "glass, plate", 1.4, 2500.0, 750.0},
      {"granite", "granite", 2.79, 2630.0, 775.0},
      {"oak", "oak, across the grain", 0.17, 545.0, 2385.0},
      {"stainless", "stainless steel, AISI 304", 14.9, 7900.0, 477.0},
      {"steel", "steel, plain carbon", 60.5, 7854.0, 434.0},
      {"water", "water, still", 0.613, 997.0, 4179.0},
  };
  return TABLE;
}

WallParse parse_wall(std::string_view text) {
  WallParse parse;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    parse.error = "the wall is MATERIAL,THICKNESS or DIFFUSIVITY,THICKNESS (brick,30cm)";
    return parse;
  }
  const std::string_view what = text.substr(0, comma);
  const std::string_view thick = text.substr(comma + 1);
  Wall wall;
  const std::string name = ascii_lower(what);
  for (const Material& material : materials()) {
    if (name == material.name) {
      wall.material = std::string(material.name);
      wall.diffusivity = material.diffusivity();
    }
  }
  if (wall.material.empty()) {
    const std::optional<double> diffusivity = whole_number(what);
    if (!diffusivity) {
      std::string names;
      for (const Material& material : materials())
        names += (names.empty() ? "" : ", ") + std::string(material.name);
      parse.error = "the material is none of " + names + ", nor a diffusivity in m²/s";
      return parse;
    }
    if (!(*diffusivity > 0.0)) {
      parse.error = "the diffusivity must be above 0 m²/s";
      return parse;
    }
    wall.diffusivity = *diffusivity;
  }
  struct Unit {
    std::string_view name;
    double metres;
  };
  // The longest first, so that "mm" is not read as a number ending in "m".
  constexpr Unit UNITS[] = {{"mm", 0.001}, {"cm", 0.01}, {"m", 1.0}};
  for (const Unit& unit : UNITS) {
    if (!ends_in_any_case(thick, unit.name)) continue;
    const std::optional<double> number =
        whole_number(thick.substr(0, thick.size() - unit.name.size()));
    if (!number) break;
    if (!(*number > 0.0)) {
      parse.error = "the thickness must be above 0";
      return parse;
    }
    wall.thickness = *number * unit.metres;
    wall.thickness_text = std::string(thick);
    // Every time of the run is its Fourier number times this scale: out of these bounds the
    // times of a long run overflow, or the first ones fall to 0, and no time axis can be drawn.
    const double scale = wall.seconds_per_fourier();
    if (!(scale >= 1e-300 && scale <= 1e300)) {
      parse.error =
          "the wall's time scale, thickness² / diffusivity, must lie between 1e-300 s "
          "and 1e300 s";
      return parse;
    }
    parse.wall = wall;
    return parse;
  }
  parse.error = "the thickness is a number with its unit, m, cm or mm (30cm)";
  return parse;
}

double wall_seconds(const Wall& wall, float diffusion_number, long steps) {
  return fourier_number(diffusion_number, steps) * wall.seconds_per_fourier();
}

TimeUnit time_unit_for(double seconds) {
  struct Unit {
    TimeUnit unit;
    double up_to;  // where the next unit reads better
  };
  constexpr Unit UNITS[] = {{{"s", "seconds", 1.0}, 60.0},
                            {{"min", "minutes", 60.0}, 60.0},
                            {{"h", "hours", 3600.0}, 24.0},
                            {{"days", "days", 86400.0}, 0.0}};
  for (const Unit& unit : UNITS) {
    // Judged as the time is shown, so that 59.97 s reads as 1.00 min, not 60.0 s.
    if (unit.up_to > 0.0 && rounded(seconds / unit.unit.seconds) >= unit.up_to) continue;
    return unit.unit;
  }
  return UNITS[3].unit;
}

std::string duration_text(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) return "?";
  const TimeUnit unit = time_unit_for(seconds);
  return three_digits(seconds / unit.seconds) + " " + unit.name;
}

std::string wall_text(const Wall& wall) {
  if (!wall.material.empty()) return wall.thickness_text + " of " + wall.material;
  char text[64];
  std::snprintf(text, sizeof text, "%.3g", wall.diffusivity);
  return wall.thickness_text + ", diffusivity " + text + " m²/s";
}

}  // namespace tervanok
