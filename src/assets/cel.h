// The CEL picture layout: a 32-byte header, a 768-byte palette of 6-bit
// values, then width * height colour indexes, row by row. A strip file holds
// several such pictures one after another.
#pragma once

namespace bombmaze {

constexpr int CEL_HEADER = 32;                     // bytes of the header
constexpr int CEL_PALETTE = 768;                   // bytes of the palette
constexpr int CEL_PIXELS = CEL_HEADER + CEL_PALETTE;  // offset of the pixels in a picture: 800

}  // namespace bombmaze
