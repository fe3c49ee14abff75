#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// How Bitmap::stretchRect gathers a destination row from its source row when the columns do
// not come in long runs. `columns` holds the source byte offset of each destination pixel.
namespace plat::stretch {

// Plain twin (StretchRows.cpp): pixels `from` on, the first `words` of them moved as a word
// (the next pixel overwrites the fourth byte), the rest as three bytes; -1 columns stay.
void gatherPlain(std::uint8_t* out, const std::uint8_t* in, const std::vector<int>& columns,
                 std::size_t from, std::size_t words);

// Shuffled twin (StretchRowsShuffle.cpp, SSSE3): four destination pixels gathered from the 32
// source bytes at the first one's source pixel; each mask picks from one half, and a byte
// picked by neither is zero.
struct Quad {
    std::size_t from;
    std::uint8_t low[16], high[16];
};

struct QuadPlan {
    std::vector<Quad> quads;
    bool narrow = true;  // no quad reaches past the first 16 bytes: one shuffle does
};

// Quads for the columns from the first on, while their 16-byte stores stay inside the row and
// their sources within 32 bytes. Empty where the processor has no shuffle.
QuadPlan planQuads(const std::vector<int>& columns);
// The pixels of the quads whose 32 source bytes are among the `readable` ones at `in`; returns
// how many pixels were done.
std::size_t gatherShuffled(std::uint8_t* out, const std::uint8_t* in, const QuadPlan& plan, std::size_t readable);

}  // namespace plat::stretch
