#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace plat {

// One 32 x 32 monochrome cursor: AND and XOR masks, one bit per pixel, top row first.
struct CursorImage {
    int width = 0, height = 0;
    int hotX = 0, hotY = 0;
    std::vector<bool> andMask, xorMask;  // width * height entries
};

// A Windows .cur file with one monochrome image; false when it cannot be read.
bool readCursor(std::span<const std::uint8_t> file, CursorImage& out);

}  // namespace plat
