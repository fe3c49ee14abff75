/*
 * Tables of inputs and expected results for the small helpers on numbers, digit strings, ranges,
 * boxes and colours, with most cases sitting on an edge.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "support/MySysU.h"

TEST(ZeroStrToInt, DropsOnlyLeadingZeros) {
    // Text with nothing left after its zeros, the empty string included, counts as 0; the zeros of
    // "100" are kept.
    const struct { const char* text; int value; } cases[] = {
        {"05", 5}, {"00", 0}, {"", 0}, {"100", 100}, {"0012", 12}, {"25", 25},
    };
    for (const auto& c : cases) EXPECT_EQ(ZeroStrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ZeroStrToInt, RejectsWhatIsNoNumber) {
    // The last text is all digits but too large for an int. It must give invalid_argument too, not
    // the out_of_range that std::stoi would throw.
    for (const char* text : {"0a", "x1", "1 ", "+", "99999999999"})
        EXPECT_THROW(ZeroStrToInt(text), std::invalid_argument) << '"' << text << '"';
}

TEST(StripLeadingZeros, KeepsLaterZeros) {
    EXPECT_EQ(StripLeadingZeros("000"), "0");
    // Only zeros at the front matter; the text need not be a number.
    EXPECT_EQ(StripLeadingZeros("0a0"), "a0");
    EXPECT_EQ(StripLeadingZeros(""), "0");
    EXPECT_EQ(StripLeadingZeros("1000"), "1000");
}

TEST(IntToZeroStr, PadsAndCutsToWidth) {
    // Too many digits lose the front ones without an error: 1234 in width 3 becomes "234".
    const struct { int value, width; const char* text; } cases[] = {
        {7, 3, "007"}, {0, 3, "000"}, {999, 3, "999"}, {1234, 3, "234"}, {5, 2, "05"}, {12, 2, "12"},
    };
    for (const auto& c : cases) EXPECT_EQ(IntToZeroStr(c.value, c.width), c.text) << c.value << "/" << c.width;
}

TEST(Clamps, LowBoundWinsAndEdgesStay) {
    const struct { int v, lo, hi, clamped; } cases[] = {
        {4, 5, 9, 5}, {10, 5, 9, 9}, {7, 5, 9, 7}, {5, 5, 9, 5}, {9, 5, 9, 9},
        {0, 5, 2, 5}, {7, 5, 2, 2},  // lo > hi: lo below it, hi for everything else
    };
    for (const auto& c : cases) {
        int v = c.v;
        ClampInt(v, c.lo, c.hi);
        EXPECT_EQ(v, c.clamped) << c.v << " in " << c.lo << ".." << c.hi;
        EXPECT_EQ(ClampedInt(c.v, c.lo, c.hi), c.clamped);
    }
    int v = 9;
    CapInt(v, 9);
    EXPECT_EQ(v, 9);
    // CapInt has an upper bound only: 9 is lowered to 3, and a later cap of 8 does not raise it
    // again.
    CapInt(v, 3);
    EXPECT_EQ(v, 3);
    CapInt(v, 8);
    EXPECT_EQ(v, 3);
}

TEST(SwapInt, Exchanges) {
    int a = 4, b = 7;
    SwapInt(a, b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 4);
}

TEST(PtInBox, IsHalfOpen) {
    // The box starts at (10, 20) and is 5 by 5, so 10..14 and 20..24 are inside, while 15 and 25
    // are not.
    const struct { int x, y; bool inside; } cases[] = {
        {10, 20, true}, {14, 24, true}, {15, 20, false}, {10, 25, false}, {9, 20, false}, {10, 19, false},
    };
    for (const auto& c : cases) EXPECT_EQ(PtInBox(10, 20, 5, 5, c.x, c.y), c.inside) << c.x << "," << c.y;
    // A size of zero or less holds no point, not even the box's own corner.
    EXPECT_FALSE(PtInBox(10, 20, 0, 5, 10, 20));
    EXPECT_FALSE(PtInBox(10, 20, 5, -1, 10, 20));
}

TEST(PackRGB, RoundTripsAndIgnoresTopByte) {
    // Red is the lowest byte, so 1, 2, 3 pack to 0x030201.
    EXPECT_EQ(PackRGB(1, 2, 3), 1u + 2u * 256u + 3u * 65536u);
    int r = 0, g = 0, b = 0;
    UnpackRGB(PackRGB(1, 2, 3), r, g, b);
    // Puts the three parts into one number, so that a swapped pair cannot pass.
    EXPECT_EQ((r << 16) | (g << 8) | b, 0x010203);
    UnpackRGB(0xFFFFFFFFu, r, g, b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
}
