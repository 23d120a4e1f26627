// The shortest decimal of a single found the slow way, with snprintf and strtof alone: nearest
// decimal of 1, 2, ... significant digits until one reads back. The tests hold the program's own
// exact algorithm to it, and to to_chars where the standard library has it.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tervanok::testing {

namespace search {

// A positive decimal as its significant digits (no trailing zeros) and the power of ten of the
// first one: 0.0625 is {"625", -2}.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

inline bool reads_back(const Decimal& decimal, float value) {
  std::string text = decimal.digits.substr(0, 1) + "." + decimal.digits.substr(1) + "e" +
                     std::to_string(decimal.exponent);
  return std::strtof(text.c_str(), nullptr) == value;
}

// The decimal printf rounds the value to, with `precision` significant digits.
inline Decimal rounded(float value, int precision) {
  char text[40];
  std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
  Decimal decimal;
  decimal.digits = text[0];
  int at = 1;
  if (text[at] == '.') {
    for (++at; text[at] != 'e'; ++at) decimal.digits += text[at];
  }
  decimal.exponent = std::atoi(text + at + 1);
  return decimal;
}

// The next decimal up with as many significant digits.
inline Decimal next_up(Decimal decimal) {
  std::size_t at = decimal.digits.size();
  while (at > 0 && decimal.digits[at - 1] == '9') decimal.digits[--at] = '0';
  if (at == 0) {
    decimal.digits.insert(decimal.digits.begin(), '1');
    decimal.digits.pop_back();
    ++decimal.exponent;
  } else {
    ++decimal.digits[at - 1];
  }
  return decimal;
}

inline void drop_trailing_zeros(Decimal& decimal) {
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
}

inline Decimal shortest_decimal(float value) {
  // Nine significant digits always read back as the same single.
  for (int precision = 1;; ++precision) {
    Decimal nearest = rounded(value, precision);
    if (precision == 9 || reads_back(nearest, value)) {
      drop_trailing_zeros(nearest);
      return nearest;
    }
    // Just above a power of two the next single down is half as far as the next one up, so the
    // nearest decimal may miss below while the next one up still reads back.
    Decimal above = next_up(nearest);
    if (reads_back(above, value)) {
      drop_trailing_zeros(above);
      return above;
    }
  }
}

inline std::string fixed_text(const Decimal& decimal, float value) {
  const int count = static_cast<int>(decimal.digits.size());
  const int exponent = decimal.exponent;
  if (exponent < 0) {
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + decimal.digits;
  }
  if (count > exponent + 1) {
    std::string text = decimal.digits;
    text.insert(static_cast<std::size_t>(exponent + 1), ".");
    return text;
  }
  // A whole number is written out exactly, as printf("%.0f") does, even where the shortest
  // digits padded with zeros would read back too.
  char text[48];
  std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
  return text;
}

inline std::string scientific_text(const Decimal& decimal) {
  std::string text = decimal.digits.substr(0, 1);
  if (decimal.digits.size() > 1) text += "." + decimal.digits.substr(1);
  const int magnitude = std::abs(decimal.exponent);
  text += decimal.exponent < 0 ? "e-" : "e+";
  if (magnitude < 10) text += '0';
  return text + std::to_string(magnitude);
}

}  // namespace search

inline std::string shortest_single_by_search(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0.0f) return sign + "0";
  const float magnitude = std::fabs(value);
  const search::Decimal decimal = search::shortest_decimal(magnitude);
  const int count = static_cast<int>(decimal.digits.size());
  const int exponent = decimal.exponent;
  const int fixed_length =
      exponent < 0 ? count + 1 - exponent : (count > exponent + 1 ? count + 1 : exponent + 1);
  const int scientific_length =
      count + (count > 1 ? 1 : 0) + 2 + (std::abs(exponent) >= 100 ? 3 : 2);
  // A tie goes to the fixed notation.
  return sign + (fixed_length <= scientific_length ? search::fixed_text(decimal, magnitude)
                                                   : search::scientific_text(decimal));
}

}  // namespace tervanok::testing
