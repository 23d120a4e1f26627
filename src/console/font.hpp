// The 8x8 character glyphs of the emulated display, our own drawing.
#pragma once

#include <array>
#include <cstdint>

namespace tervanok {

// Eight rows from the top down; in each row bit 7 is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// The glyph of a character code. Every code 0 to 255 has one.
const Glyph& glyph_for(unsigned char code);

}  // namespace tervanok
