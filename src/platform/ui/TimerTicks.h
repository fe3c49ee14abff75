#pragma once
#include <cstdint>
#include <optional>

namespace plat {

// The ticks of a periodic timer as a precise message timer places them: each one interval
// after the last, or one interval after a tick that came more than an interval late. A timer
// told when its next tick can first matter delivers only the first tick from then on; the ones
// before it are passed over as if they had come on time, or late while the last ran long.
// Times are tick counts of the platform's clock, in milliseconds.
class TimerTicks {
public:
    explicit TimerTicks(std::uint32_t interval) : interval_(interval) {}

    void start(std::uint32_t now) { next_ = now + interval_; }
    // The tick due at next() came at now.
    void delivered(std::uint32_t now);
    // The tick to deliver next, asked at now: the next one, or the first at or after due.
    std::uint32_t next(std::uint32_t now, std::optional<std::uint32_t> due);
    std::uint32_t next() const { return next_; }

private:
    std::uint32_t interval_;
    std::uint32_t next_ = 0;
};

}  // namespace plat
