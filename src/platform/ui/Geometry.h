#pragma once
#include <cstdint>

namespace plat {

// Colours are laid out 0x00BBGGRR, as the drawing code expects.
using Color = std::uint32_t;

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

}  // namespace plat
