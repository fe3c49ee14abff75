/*
 * Converts between calendar dates and day counts, and supplies a millisecond counter, today's date
 * and random numbers. Both conversions work in 400-year eras of 146097 days whose years begin in
 * March, so that the leap day falls last. They share the offsets epoch and 719468, which must stay
 * the same on both sides for one to undo the other. today passes local time through encodeDate,
 * and randomize mixes tickCount into its seed.
 */
#include "platform/SystemServices.h"

#include <ctime>

namespace plat {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Rounds down for negative years too, so that yoe stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

// Comes to -25569, so encodeDate gives 25569 for 1970-01-01 and 0 for 1899-12-30.
const long long epoch = daysFromCivil(1899, 12, 30);

}  // namespace

Date encodeDate(int year, int month, int day) {
    return Date(daysFromCivil(year, unsigned(month), unsigned(day)) - epoch);
}

void decodeDate(Date date, int& year, int& month, int& day) {
    const long long z = date + epoch + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March here: 0 to 9 are March to December, 10 and 11 are January and
    // February of the next calendar year.
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

std::uint32_t SystemClock::tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Wraps to 0 after 2^32 ms, about 49.7 days; an unsigned difference of two readings stays
    // right across one wrap.
    return std::uint32_t(std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u);
}

Date SystemClock::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int SystemRandom::random(int n) {
    // Draws nothing from gen_, so such a call leaves the sequence where it was.
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(gen_);
}

double SystemRandom::randomFloat() {
    // 53 random bits; never reaches 1.
    const std::uint64_t a = gen_() >> 5, b = gen_() >> 6;
    // a supplies the upper 27 bits and b the lower 26: 67108864 is 2^26 and the divisor is 2^53.
    return double(a * 67108864u + b) / 9007199254740992.0;
}

void SystemRandom::randomize() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::random_device device;
    std::seed_seq seed{std::uint32_t(ts.tv_sec), std::uint32_t(ts.tv_nsec), SystemClock().tickCount(),
                       device(), device()};
    gen_.seed(seed);
}

}  // namespace plat
