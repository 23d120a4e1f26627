// The shortest decimal that reads back as the same single, worked out in integers alone, exactly,
// where the standard library has no to_chars for floats (the page's): a search with printf and
// strtof took most of the page's time. The text is what to_chars writes, and what such a search
// finds: the fewest significant digits p for which a p-digit decimal reads back as the value; of
// the two p-digit decimals around the value, the nearer, or else the one above when only it reads
// back (just above a power of two the next single down is half as far as the next one up).
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "app/shortest_single.hpp"

namespace tervanok {

namespace {

constexpr std::array<std::uint64_t, 20> POWERS_OF_TEN = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// A non-negative whole number of up to 192 bits, as much as a single's bounds scaled to whole
// decimal units take (a significand of 27 bits times 5^49, or times 2^102 before a division).
class Wide {
 public:
  explicit Wide(std::uint32_t value) { limbs_[0] = value; }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
  }

  void multiply_by_power_of_five(int exponent) {
    constexpr std::uint32_t FIVE_TO_13 = 1220703125;
    for (; exponent >= 13; exponent -= 13) multiply(FIVE_TO_13);
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 5;
    multiply(rest);
  }

  void shift_left(int bits) {
    for (; bits >= 32; bits -= 32) {
      for (std::size_t i = LIMBS - 1; i > 0; --i) limbs_[i] = limbs_[i - 1];
      limbs_[0] = 0;
    }
    if (bits == 0) return;
    for (std::size_t i = LIMBS - 1; i > 0; --i) {
      limbs_[i] = (limbs_[i] << bits) | (limbs_[i - 1] >> (32 - bits));
    }
    limbs_[0] <<= bits;
  }

  // Whether any bit shifted out was set.
  bool shift_right(int bits) {
    bool lost = false;
    for (; bits >= 32; bits -= 32) {
      lost = lost || limbs_[0] != 0;
      for (std::size_t i = 0; i + 1 < LIMBS; ++i) limbs_[i] = limbs_[i + 1];
      limbs_[LIMBS - 1] = 0;
    }
    if (bits == 0) return lost;
    lost = lost || (limbs_[0] & ((std::uint32_t{1} << bits) - 1)) != 0;
    for (std::size_t i = 0; i + 1 < LIMBS; ++i) {
      limbs_[i] = (limbs_[i] >> bits) | (limbs_[i + 1] << (32 - bits));
    }
    limbs_[LIMBS - 1] >>= bits;
    return lost;
  }

  // Whether the division left a remainder.
  bool divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = LIMBS; i-- > 0;) {
      const std::uint64_t dividend = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(dividend / divisor);
      remainder = dividend % divisor;
    }
    return remainder != 0;
  }

  bool divide_by_power_of_ten(int exponent) {
    bool lost = false;
    for (; exponent >= 9; exponent -= 9) lost = divide(1000000000) || lost;
    if (exponent > 0) {
      lost =
          divide(static_cast<std::uint32_t>(POWERS_OF_TEN[static_cast<std::size_t>(exponent)])) ||
          lost;
    }
    return lost;
  }

  std::uint64_t low_64() const { return (std::uint64_t{limbs_[1]} << 32) | limbs_[0]; }

 private:
  static constexpr std::size_t LIMBS = 6;
  std::array<std::uint32_t, LIMBS> limbs_{};
};

// x * 2^binary / 10^decimal, rounded down, and whether that was exact.
struct Scaled {
  std::uint64_t whole = 0;
  bool exact = true;
};

constexpr int FIVES_IN_64_BITS = 13;  // x * 5^13 < 2^27 * 2^31

constexpr std::array<std::uint64_t, FIVES_IN_64_BITS + 1> POWERS_OF_FIVE = [] {
  std::array<std::uint64_t, FIVES_IN_64_BITS + 1> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 5;
  }
  return powers;
}();

Scaled scaled(std::uint32_t x, int binary, int decimal) {
  // Most temperatures (from about 0.004 up) need no more than 64 bits.
  if (decimal <= 0 && decimal >= -FIVES_IN_64_BITS) {
    const std::uint64_t product = x * POWERS_OF_FIVE[static_cast<std::size_t>(-decimal)];
    const int shift = binary - decimal;
    if (shift >= 0 && shift <= 5) return {product << shift, true};
    if (shift < 0 && shift > -64) {
      const std::uint64_t lost = product & ((std::uint64_t{1} << -shift) - 1);
      return {product >> -shift, lost == 0};
    }
  }
  Wide wide(x);
  bool lost = false;
  if (decimal < 0) {
    wide.multiply_by_power_of_five(-decimal);
    binary -= decimal;
  }
  if (binary >= 0) {
    wide.shift_left(binary);
  } else {
    lost = wide.shift_right(-binary);
  }
  if (decimal > 0) lost = wide.divide_by_power_of_ten(decimal) || lost;
  return {wide.low_64(), !lost};
}

int digit_count(std::uint64_t value) {
  int count = 1;
  while (count < 20 && value >= POWERS_OF_TEN[static_cast<std::size_t>(count)]) ++count;
  return count;
}

// A positive decimal: its significant digits as a whole number without trailing zeros, and the
// power of ten of its first digit (0.0625 is {625, -2}).
struct Decimal {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// A positive, finite single: the value is m * 2^e; the singles next to it lie 2^e above and 2^e
// below, or 2^(e-1) below just above a power of two. Whatever lies strictly between the halfway
// points reads back as the value, and a halfway point itself does when m is even (a tie reads
// as the even significand). All three are whole numbers in units of 2^(e-2).
Decimal shortest_decimal(std::uint32_t bits) {
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const int biased = static_cast<int>(bits >> 23);
  const std::uint32_t m = biased == 0 ? fraction : fraction | 0x800000;
  const int e = (biased == 0 ? 1 : biased) - 150;
  const bool closer_below = fraction == 0 && biased > 1;
  const std::uint32_t centre = 4 * m;
  const std::uint32_t low = centre - (closer_below ? 1 : 2);
  const std::uint32_t high = centre + 2;
  const bool ends_read_back = m % 2 == 0;
  const int unit = e - 2;

  // The three in units of 10^fine, at least a thousand times the value's last place: fine is
  // below floor(log10(2^unit)) - 2 (78913 / 2^18 is log10(2) to within what 254 exponents need).
  const int fine = ((unit * 78913) >> 18) - 3;
  const Scaled value = scaled(centre, unit, fine);
  const Scaled below = scaled(low, unit, fine);
  const Scaled above = scaled(high, unit, fine);
  const int leading = fine + digit_count(value.whole) - 1;  // floor(log10(value))

  // The p-digit decimal that reads back, if any: the nearer of the two around the value, else the
  // one above; at nine digits the nearer always does. The p-digit decimals around the value are
  // c * 10^last and (c + 1) * 10^last, in units of 10^fine c * step.
  const auto read_back_at = [&](int precision) -> std::optional<Decimal> {
    const int last = leading - precision + 1;
    const std::uint64_t step = POWERS_OF_TEN[static_cast<std::size_t>(last - fine)];
    const std::uint64_t down = value.whole / step;
    const std::uint64_t rest = value.whole % step;
    const auto reads_back = [&](std::uint64_t c) {
      const std::uint64_t at = c * step;
      const bool over_low =
          at > below.whole || (at == below.whole && below.exact && ends_read_back);
      const bool under_high =
          at < above.whole || (at == above.whole && (!above.exact || ends_read_back));
      return over_low && under_high;
    };
    // Nearer is the one above when the rest is more than half a step; on an exact tie the even
    // one, as printf rounds (a tie never reads back, but the nine-digit answer takes it as it is).
    const bool up = 2 * rest > step || (2 * rest == step && (!value.exact || down % 2 == 1));
    const std::uint64_t nearest = up ? down + 1 : down;
    std::uint64_t found = 0;
    if (precision == 9 || reads_back(nearest)) {
      found = nearest;
    } else if (!up && reads_back(down + 1)) {
      found = down + 1;
    } else {
      return std::nullopt;
    }
    Decimal decimal{found, last + digit_count(found) - 1};
    while (decimal.digits % 10 == 0) decimal.digits /= 10;
    return decimal;
  };
  // The fewest digits by halves: a decimal of p digits is one of p + 1 digits too, so whether one
  // reads back only turns from no to yes as p grows.
  int fewest = 1;
  int enough = 9;
  while (fewest < enough) {
    const int middle = (fewest + enough) / 2;
    if (read_back_at(middle)) {
      enough = middle;
    } else {
      fewest = middle + 1;
    }
  }
  return *read_back_at(enough);
}

char* write_whole(char* out, std::uint64_t value) {
  char reversed[20];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = reversed[--count];
  return out;
}

// The `count` digits of `digits`, with a point after the first `before_point` of them.
char* write_digits(char* out, std::uint64_t digits, int count, int before_point) {
  const int length = count + (before_point < count ? 1 : 0);
  char* at = out + length;
  for (int i = count; i-- > 0;) {
    *--at = static_cast<char>('0' + digits % 10);
    digits /= 10;
    if (i == before_point) *--at = '.';
  }
  return out + length;
}

char* write_word(char* out, std::string_view word) {
  for (const char c : word) *out++ = c;
  return out;
}

// The value of a single that is a whole number below 10^14, exactly.
std::uint64_t whole_value(std::uint32_t bits) {
  const std::uint32_t fraction = bits & 0x7FFFFF;
  const int biased = static_cast<int>(bits >> 23);
  const std::uint64_t m = biased == 0 ? fraction : fraction | 0x800000;
  const int e = (biased == 0 ? 1 : biased) - 150;
  // A whole number below 2^47 has e between -23 and 23; the bounds only keep the shifts defined.
  if (e >= 0) return e < 24 ? m << e : 0;
  return -e < 24 ? m >> -e : 0;
}

}  // namespace

char* write_shortest_single_in_integers(char* out, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  if (bits >> 31 != 0) *out++ = '-';
  bits &= 0x7FFFFFFF;
  if (bits > 0x7F800000) return write_word(out, "nan");
  if (bits == 0x7F800000) return write_word(out, "inf");
  if (bits == 0) {
    *out++ = '0';
    return out;
  }
  const Decimal decimal = shortest_decimal(bits);
  const int count = digit_count(decimal.digits);
  const int exponent = decimal.exponent;
  const int fixed_length =
      exponent < 0 ? count + 1 - exponent : (count > exponent + 1 ? count + 1 : exponent + 1);
  const int scientific_length = count + (count > 1 ? 1 : 0) + 4;  // a single's e-45 to e+38
  if (fixed_length <= scientific_length) {  // a tie goes to the fixed notation
    if (exponent < 0) {
      *out++ = '0';
      *out++ = '.';
      for (int i = -1; i > exponent; --i) *out++ = '0';
      return write_digits(out, decimal.digits, count, count);
    }
    if (count > exponent + 1) return write_digits(out, decimal.digits, count, exponent + 1);
    // A whole number is written out exactly, as printf("%.0f") does, even where the shortest
    // digits padded with zeros would read back too. It is below 10^14 here.
    return write_whole(out, whole_value(bits));
  }
  out = write_digits(out, decimal.digits, count, 1);
  const int magnitude = exponent < 0 ? -exponent : exponent;
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  *out++ = static_cast<char>('0' + magnitude / 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

}  // namespace tervanok
