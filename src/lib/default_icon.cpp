/*
 * Expands a 16 by 16 character picture into RGBA bytes, row by row from the top, mapping each
 * character to one fixed colour.
 */
#include "lib/default_icon.hpp"

#include <array>
#include <cstdint>

namespace velmora {

namespace {

// A sonar ping over the seabed: '#' rim, '+' wave, '.' seabed, ' ' clear.
constexpr std::array<const char*, 16> kPixels = {
    "                ", "     ######     ", "   ##      ##   ", "  #          #  ",
    "  #   ++++   #  ", " #   +    +   # ", " #  +  ++  +  # ", " #  + +  + +  # ",
    " #  + +  + +  # ", " #  +  ++  +  # ", " #   +    +   # ", "  #   ++++   #  ",
    "  #..........#  ", "   ##......##   ", "     ######     ", "                "};

}  // namespace

fw::Icon default_window_icon() {
  fw::Icon icon;
  icon.width = 16;
  icon.height = 16;
  icon.rgba.reserve(16 * 16 * 4);
  for (const char* row : kPixels) {
    // Each row needs at least 16 characters, since row[x] is read without a length check.
    for (int x = 0; x < 16; ++x) {
      std::array<std::uint8_t, 4> pixel{0, 0, 0, 0};
      switch (row[x]) {
        case '#': pixel = {0x2f, 0xd0, 0xe0, 0xff}; break;
        case '+': pixel = {0x9a, 0xf0, 0xff, 0xff}; break;
        case '.': pixel = {0x1c, 0x3a, 0x5e, 0xff}; break;
        default: break;
      }
      // Four bytes per pixel, so column x of row y starts at (16y + x) * 4: the first rim pixel,
      // row 1 column 5, is at byte 84.
      icon.rgba.insert(icon.rgba.end(), pixel.begin(), pixel.end());
    }
  }
  return icon;
}

}  // namespace velmora
