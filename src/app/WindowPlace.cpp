/*
 * Computes, checks and requests window positions. Every placement goes through moveTo, which
 * remembers the request so that movedBeforeShown can repeat it once.
 */
#include "app/WindowPlace.h"

#include <cstdint>
#include <utility>

#include "app/Layout.h"

plat::Point TWindowPlace::centred() const {
    const plat::Rect s = screen_.primary();
    return {s.x + (s.w - WindowW) / 2, s.y + (s.h - WindowH) / 2 - CenteredRaise};
}

void TWindowPlace::centre() {
    const plat::Point at = centred();
    moveTo(at.x, at.y);
}

void TWindowPlace::centreIfUnplaced() {
    // A refused resume leaves placed_ false, so the window is still centred here.
    if (!placed_) centre();
}

void TWindowPlace::resume(int left, int top) {
    if (onSomeMonitor(left, top)) moveTo(left, top);
}

void TWindowPlace::moveBy(int dx, int dy) { moveTo(window_.left() + dx, window_.top() + dy); }

bool TWindowPlace::onSomeMonitor(int left, int top) const {
    // Wide enough for any saved number.
    const std::int64_t l = left, t = top;
    for (const plat::Rect& m : screen_.monitors())
        if (l < m.x + m.w && m.x < l + WindowW && t < m.y + m.h && m.y < t + WindowH) return true;
    return false;
}

void TWindowPlace::movedBeforeShown(plat::Point at) {
    if (!asked_ || (at.x == asked_->x && at.y == asked_->y)) return;
    // The request is cleared before the window is moved, so the move this causes cannot trigger
    // another.
    const plat::Point again = *std::exchange(asked_, std::nullopt);
    window_.setPosition(again.x, again.y);
}

void TWindowPlace::moveTo(int left, int top) {
    placed_ = true;
    asked_ = plat::Point{left, top};
    window_.setPosition(left, top);
}
