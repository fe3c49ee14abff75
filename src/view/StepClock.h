#pragma once
#include <cstdint>

#include "app/Layout.h"

// When the step machine last stepped, on the system's millisecond tick count, which wraps.
class TStepClock {
public:
    bool due(std::uint32_t now) const { return std::uint32_t(now - LastStepTick) >= StepPeriod; }
    // The step due at now, if one is.
    bool take(std::uint32_t now) {
        if (!due(now)) return false;
        LastStepTick = now;
        return true;
    }
    // Where the next step is due, seen at now.
    std::uint32_t nextDue(std::uint32_t now) const { return due(now) ? now : LastStepTick + StepPeriod; }
    std::uint32_t last() const { return LastStepTick; }

private:
    std::uint32_t LastStepTick = 0;
};
