#include "platform/ui/TimerTicks.h"

namespace plat {

namespace {

// Tick counts wrap; the times compared here are never far apart.
bool before(std::uint32_t a, std::uint32_t b) { return std::int32_t(a - b) < 0; }

}  // namespace

void TimerTicks::delivered(std::uint32_t now) {
    next_ += interval_;
    if (before(next_, now)) next_ = now + interval_;
}

std::uint32_t TimerTicks::next(std::uint32_t now, std::optional<std::uint32_t> due) {
    if (!due) return next_;
    // A tick that fell due while the program was busy comes now, late: delivered when it is
    // due itself, else passed over.
    if (!before(now, next_)) {
        if (!before(now, *due)) return next_;
        delivered(now);
    }
    if (before(next_, *due)) {
        const std::uint32_t behind = *due - next_;
        next_ += (behind + interval_ - 1) / interval_ * interval_;
    }
    return next_;
}

}  // namespace plat
