#include "app/WindowPlace.h"

#include <cstdint>

#include "app/Layout.h"

plat::Point WindowPlace::centred() const {
    const plat::Rect s = screen_.primary();
    return {s.x + (s.w - WindowW) / 2, s.y + (s.h - WindowH) / 2 - CenteredRaise};
}

void WindowPlace::centre() {
    const plat::Point at = centred();
    moveTo(at.x, at.y);
}

void WindowPlace::centreIfUnplaced() {
    if (!placed_) centre();
}

void WindowPlace::resume(int left, int top) {
    if (onSomeMonitor(left, top)) moveTo(left, top);
}

void WindowPlace::moveBy(int dx, int dy) { moveTo(window_.left() + dx, window_.top() + dy); }

bool WindowPlace::onSomeMonitor(int left, int top) const {
    // Wide enough for any saved number.
    const std::int64_t l = left, t = top;
    for (const plat::Rect& m : screen_.monitors())
        if (l < m.x + m.w && m.x < l + WindowW && t < m.y + m.h && m.y < t + WindowH) return true;
    return false;
}

void WindowPlace::moveTo(int left, int top) {
    placed_ = true;
    window_.setPosition(left, top);
}
