#pragma once
#include <random>

#include "platform/Services.h"

namespace plat {

// The real clock and random generator, shared by the desktop build.
class SystemClock : public Clock {
public:
    std::uint32_t tickCount() override;
    Date today() override;
};

class SystemRandom : public Random {
public:
    SystemRandom() { randomize(); }
    int random(int n) override;
    double randomFloat() override;
    void randomize() override;

private:
    std::mt19937 gen_;
};

// Day number of a calendar date, and back (days since 1899-12-30).
Date encodeDate(int year, int month, int day);
void decodeDate(Date d, int& year, int& month, int& day);

}  // namespace plat
