/*
 * Small stateless helpers for numbers, names, ranges and packed colours. Parsing strips the
 * leading zeros first, and resource names are built on the zero padding.
 */
#include "support/MySysU.h"

#include <stdexcept>
#include <utility>

std::string StripLeadingZeros(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == '0') ++i;
    if (i == s.size()) return "0";
    return std::string(s.substr(i));
}

int ZeroStrToInt(std::string_view s) {
    const std::string digits = StripLeadingZeros(s);
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(digits, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    // stoi would accept a leading space or plus sign, or stop quietly at the first character that
    // is no digit, so these are refused here. A number too large for int arrives with used at 0
    // and fails the same test.
    if (used != digits.size() || digits.empty() || digits[0] == ' ' || digits[0] == '+')
        throw std::invalid_argument("'" + std::string(s) + "' is not a valid integer value");
    return value;
}

std::string IntToZeroStr(int value, int width) {
    // The added billion supplies the zeros: 7 at width 3 becomes 1000000007, whose last three
    // digits are 007. The sum is made in long long so that a large value cannot overflow.
    const std::string all = std::to_string(static_cast<long long>(value) + 1000000000LL);
    if (width <= 0) return {};
    if (std::size_t(width) >= all.size()) return all;
    return all.substr(all.size() - std::size_t(width));
}

std::string PrefixedZeroStr(std::string_view prefix, int value, int width) {
    // Appended, not "prefix" + string: GCC 12 warns (-Wrestrict) at the insert that operator+ inlines.
    std::string name(prefix);
    name += IntToZeroStr(value, width);
    return name;
}

void SwapInt(int& a, int& b) { std::swap(a, b); }

void CapInt(int& v, int limit) {
    if (limit < v) v = limit;
}

void ClampInt(int& v, int lo, int hi) {
    if (v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
}

int ClampedInt(int v, int lo, int hi) {
    ClampInt(v, lo, hi);
    return v;
}

bool PtInBox(int left, int top, int width, int height, int x, int y) {
    return left <= x && x < left + width && top <= y && y < top + height;
}

std::uint32_t PackRGB(int r, int g, int b) {
    // Red is the low byte and blue the third; a part outside 0 to 255 would spill into its
    // neighbours.
    return std::uint32_t(r + g * 256 + b * 65536);
}

void UnpackRGB(std::uint32_t c, int& r, int& g, int& b) {
    r = int(c & 255);
    g = int((c >> 8) & 255);
    b = int((c >> 16) & 255);
}
