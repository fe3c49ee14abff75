#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::qt {

// One row of n blue, green, red pixels as the window's blue, green, red, opaque words. Up to
// `readable` bytes may be read from `in`. Shuffled four pixels at a time where hasByteShuffle().
void convertRow(std::uint32_t* out, const std::uint8_t* in, int n, std::size_t readable);

// The twins: plain (PixelRows.cpp) and SSSE3 (PixelRowsShuffle.cpp, x86-64 only).
void convertRowPlain(std::uint32_t* __restrict out, const std::uint8_t* __restrict in, int n);
void convertRowShuffled(std::uint32_t* __restrict out, const std::uint8_t* __restrict in, int n,
                        std::size_t readable);

}  // namespace plat::qt
