/*
 * Provides date conversion, clock readings and random numbers, with the calendar arithmetic left
 * to std::chrono. Dates are whole days from Epoch, which encodeDate subtracts and decodeDate adds
 * back. today uses encodeDate, and randomize uses tickCount.
 */
#include "platform/desktop/SystemServices.h"

#include <chrono>
#include <ctime>

namespace plat {

namespace {

using namespace std::chrono;

constexpr sys_days Epoch = year{1899} / December / 30;

}  // namespace

Date encodeDate(int y, int m, int d) {
    // 1970-01-01 gives 25569. A day past the end of a valid month runs on into the next: 31 April
    // counts as 1 May.
    return Date((sys_days(year{y} / month(unsigned(m)) / day(unsigned(d))) - Epoch).count());
}

void decodeDate(Date date, int& y, int& m, int& d) {
    const year_month_day ymd{Epoch + days{date}};
    y = int(ymd.year());
    m = int(unsigned(ymd.month()));
    d = int(unsigned(ymd.day()));
}

std::uint32_t SystemClock::tickCount() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The sum is made in 64 bits and then cut to 32, so the count restarts from 0 about every 49.7
    // days.
    return std::uint32_t(std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u);
}

Date SystemClock::today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int SystemRandom::random(int n) {
    // Also keeps the upper limit n - 1 from falling below 0, which the distribution does not
    // allow.
    if (n <= 1) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(gen_);
}

double SystemRandom::randomFloat() {
    // 53 random bits; never reaches 1.
    const std::uint64_t a = gen_() >> 5, b = gen_() >> 6;
    // The largest value is (2^53 - 1) / 2^53, which a double holds exactly.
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
