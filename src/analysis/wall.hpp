// A real wall behind the model's units: a material (or a diffusivity) and a thickness, and the
// time of a trace in seconds, minutes, hours or days.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervanok {

// A material as a handbook gives it, at about room temperature: conductivity k in W/(m K),
// density in kg/m^3 and specific heat in J/(kg K). Its diffusivity is k / (density c).
struct Material {
  std::string_view name;
  std::string_view description;
  double conductivity;
  double density;
  double specific_heat;
  double diffusivity() const { return conductivity / (density * specific_heat); }
};

// The materials that --wall names, from a handbook's tables of the thermophysical properties of
// solids and of water near 300 K.
const std::vector<Material>& materials();

struct Wall {
  std::string material;        // empty where the diffusivity was given as a number
  double diffusivity = 0.0;    // m^2/s
  double thickness = 0.0;      // m, from face to face
  std::string thickness_text;  // as it was written: "30cm"
  // The wall's own time scale, thickness^2 / diffusivity: the seconds of one Fourier number.
  double seconds_per_fourier() const { return thickness * thickness / diffusivity; }
};

struct WallParse {
  std::optional<Wall> wall;
  std::string error;  // empty when the wall is good; else what is wrong, for one line
};

// "MATERIAL,THICKNESS" or "DIFFUSIVITY,THICKNESS": a material of the table in any case, or a
// diffusivity in m^2/s above 0; a thickness above 0 with its unit, m, cm or mm ("30cm", "0.2m");
// together a time scale, thickness^2 / diffusivity, from 1e-300 s to 1e300 s.
WallParse parse_wall(std::string_view text);

// The time in seconds at which a trace stands in the wall: its Fourier number K steps / 101^2
// (the wall is 101 node spacings thick) times the wall's own time scale.
double wall_seconds(const Wall& wall, float diffusion_number, long steps);

// A unit of time, and the one that a time reads best in: seconds below a minute, minutes below an
// hour, hours below a day, else days.
struct TimeUnit {
  const char* name;       // "s", "min", "h", "days"
  const char* long_name;  // "seconds", "minutes", "hours", "days"
  double seconds;
};
TimeUnit time_unit_for(double seconds);

// Three significant digits, never an exponent, as many decimals as the value needs for them:
// "0.000314", "0.0233", "4.63", "0.100" (not "0.1000" where it rounds up to a power of ten).
// A value that is not above zero as "%.0f" gives it.
std::string three_digits(double value);

// A time in the unit that reads best, three significant digits and never an exponent: "0.0329 s",
// "45.1 s", "12.5 min", "1.30 h", "10.7 days".
std::string duration_text(double seconds);

// The wall in words, for a chart's title: "30cm of brick", "5mm, diffusivity 1.2e-05 m²/s" (UTF-8).
std::string wall_text(const Wall& wall);

}  // namespace tervanok
