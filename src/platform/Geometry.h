#pragma once
#include <cstdint>

namespace plat {

// Colours are laid out 0x00BBGGRR, as the drawing code expects.
using Color = std::uint32_t;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
};

// Mouse buttons and the modifier set of an input event.
enum class MouseButton { Left, Right, Middle };

enum ShiftFlag : unsigned {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32
};
using ShiftState = unsigned;

}  // namespace plat
