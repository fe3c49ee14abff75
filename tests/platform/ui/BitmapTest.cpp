/*
 * These tests pin down how plat::Bitmap stores, clips, copies and stretches its pixels. Most
 * pictures are rows of characters, one character for each pixel: fromRows makes a bitmap of them,
 * the call under test changes it, and toRows turns it back into text to compare. The case tables
 * start each case from a fresh destination, so no case sees the pixels of another. Stretching runs
 * on both pixel paths, and for wide rows it is also held against a slow reference that works one
 * pixel at a time.
 */
#include <gtest/gtest.h>

#include "fixtures/Pictures.h"
#include "fixtures/BothPixelPaths.h"
#include "platform/ui/Bitmap.h"

using pictures::fromRows;
using pictures::toRows;
using plat::Bitmap;
using plat::Rect;
using Rows = std::vector<std::string>;

TEST(Bitmap, PixelLayoutIsBlueGreenRedWithColorAsBbggrr) {
    Bitmap b(2, 2);
    b.setPixel(1, 1, 0x00112233);
    // Three bytes to a pixel, so x = 1 starts at byte 3 of its row. The highest colour byte, 0x11,
    // is blue and comes first in memory.
    const std::uint8_t* p = b.scanLine(1) + 3;
    EXPECT_EQ(p[0], 0x11);
    EXPECT_EQ(p[1], 0x22);
    EXPECT_EQ(p[2], 0x33);
    EXPECT_EQ(b.pixel(1, 1), 0x00112233u);
    EXPECT_EQ(b.pixel(0, 0), 0u);
}

TEST(Bitmap, OutsideReadsAllBitsAndIgnoresWrites) {
    Bitmap b(3, 2);
    const Bitmap before = b;
    // In a bitmap 3 wide and 2 high, the first four points lie just one step past each edge; the
    // last is outside both ways.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {-5, 9}}) {
        EXPECT_EQ(b.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
        b.setPixel(x, y, 0x123456);
    }
    EXPECT_EQ(b, before);
    // An empty bitmap has no inside, so even (0, 0) reads as all bits set.
    EXPECT_EQ(Bitmap().pixel(0, 0), 0xFFFFFFFFu);
}

TEST(Bitmap, SetSizeMakesEveryPixelBlack) {
    Bitmap b(2, 2);
    // White first, so that a pixel kept from before the resize would show.
    b.fill(0xFFFFFF);
    b.setSize(3, 1);
    EXPECT_EQ(toRows(b), Rows({std::string(3, '\0')}));
}

// The top left of src lands at (dx, dy), and src may reach outside the source. Whatever is cut
// from src on the left or top moves the landing point by as much: with src starting at (-1, -1)
// and dx = dy = 0, the source's "a" lands at (1, 1).
struct CopyCase {
    const char* name;
    int dx, dy;
    Rect src;
    Rows expected;
};

TEST(Bitmap, CopyRectClipsAgainstSourceAndDestination) {
    // BothClipped traced: source column x lands at -2 + (x + 1), so "a" falls off at -1, "b" lands
    // at 0 and "c" at 1. Source rows 0 and 1 land on rows 2 and 3, and "ghi" would need row 4.
    const CopyCase cases[] = {
        CopyCase{"Inside", 1, 1, {0, 0, 2, 2}, {"....", ".ab.", ".de.", "...."}},
        CopyCase{"NegativeDestination", -1, -1, {0, 0, 3, 3}, {"ef..", "hi..", "....", "...."}},
        CopyCase{"SourceRectBeforeSource", 0, 0, {-1, -1, 3, 3}, {"....", ".ab.", ".de.", "...."}},
        CopyCase{"SourceRectPastSource", 0, 0, {1, 1, 5, 5}, {"ef..", "hi..", "....", "...."}},
        CopyCase{"PastDestinationEdges", 2, 3, {0, 0, 3, 3}, {"....", "....", "....", "..ab"}},
        CopyCase{"BothClipped", -2, 2, {-1, 0, 4, 3}, {"....", "....", "bc..", "ef.."}},
        CopyCase{"EntirelyOutside", 4, 0, {0, 0, 3, 3}, {"....", "....", "....", "...."}},
        CopyCase{"EmptyRect", 0, 0, {0, 0, 0, 3}, {"....", "....", "....", "...."}},
    };
    const Bitmap src = fromRows({"abc", "def", "ghi"});
    for (const CopyCase& c : cases) {
        Bitmap dst = fromRows({"....", "....", "....", "...."});
        dst.copyRect(c.dx, c.dy, src, c.src);
        EXPECT_EQ(toRows(dst), c.expected) << c.name;
    }
}

// Source and destination are one bitmap here, and the rectangles overlap, so the direction of the
// copy matters.
struct SelfCase {
    const char* name;
    Rows start;
    int dx, dy;
    Rect src;
    Rows expected;
};

TEST(Bitmap, CopyRectWithinItselfCopiesAsIfFromACopy) {
    // A plain left to right copy would smear Right into "aaaaa", each pixel reading the one just
    // written; Down has the same trap between rows, Left and Up the opposite one.
    const SelfCase cases[] = {
        SelfCase{"Right", {"abcde"}, 1, 0, {0, 0, 4, 1}, {"aabcd"}},
        SelfCase{"Left", {"abcde"}, 0, 0, {1, 0, 4, 1}, {"bcdee"}},
        SelfCase{"Down", {"a", "b", "c", "d", "e"}, 0, 1, {0, 0, 1, 4}, {"a", "a", "b", "c", "d"}},
        SelfCase{"Up", {"a", "b", "c", "d", "e"}, 0, 0, {0, 1, 1, 4}, {"b", "c", "d", "e", "e"}},
        SelfCase{"DiagonalDown", {"abc", "def", "ghi"}, 1, 1, {0, 0, 3, 3}, {"abc", "dab", "gde"}},
        SelfCase{"DiagonalUp", {"abc", "def", "ghi"}, 0, 0, {1, 1, 2, 2}, {"efc", "hif", "ghi"}},
    };
    for (const SelfCase& c : cases) {
        Bitmap b = fromRows(c.start);
        b.copyRect(c.dx, c.dy, b, c.src);
        EXPECT_EQ(toRows(b), c.expected) << c.name;
    }
}

TEST(Bitmap, DrawPlacesTheWholeSource) {
    Bitmap b = fromRows({"....", "...."});
    // Only "x" fits: column 3 is the last and row 1 the bottom one.
    b.draw(3, 1, fromRows({"xy", "zw"}));
    EXPECT_EQ(toRows(b), Rows({"....", "...x"}));
}

// The hole is in the destination's coordinates, not the picture's: drawn at (1, 1), the picture
// has its "e" at (2, 2), which is what the hole of Inside spares.
struct AroundCase {
    const char* name;
    Rect hole;
    Rows expected;
};

TEST(Bitmap, DrawAroundLeavesTheHoleAsItWas) {
    const AroundCase cases[] = {
        AroundCase{"Inside", {2, 2, 1, 1}, {".....", ".abc.", ".d.f.", ".ghi."}},
        AroundCase{"ReachingPastTheRight", {3, 1, 9, 2}, {".....", ".ab..", ".de..", ".ghi."}},
        AroundCase{"BeforeTheTopLeft", {-5, -5, 7, 9}, {".....", "..bc.", "..ef.", "..hi."}},
        AroundCase{"CoveringAll", {0, 0, 5, 4}, {".....", ".....", ".....", "....."}},
        AroundCase{"Outside", {4, 0, 1, 4}, {".....", ".abc.", ".def.", ".ghi."}},
        AroundCase{"Empty", {2, 2, 0, 0}, {".....", ".abc.", ".def.", ".ghi."}},
    };
    for (const AroundCase& c : cases) {
        Bitmap b = fromRows({".....", ".....", ".....", "....."});
        b.drawAround(1, 1, fromRows({"abc", "def", "ghi"}), c.hole);
        EXPECT_EQ(toRows(b), c.expected) << c.name;
    }
}

// srcRect is spread over dstRect. Either may reach past its bitmap, and a destination pixel whose
// source pixel is outside keeps its old value.
struct StretchCase {
    const char* name;
    Rows src;
    Rect srcRect;
    Rows dst;
    Rect dstRect;
    Rows expected;
};

TEST(Bitmap, StretchRectTakesTheNearestSourcePixelAndClipsToDestination) {
    OnBothPixelPaths([&] {
        // Column i of dstRect takes source column i * source width / destination width, rounded
        // down. ThreeToFive gives 0, 0, 1, 1, 2, hence "aabbc". Clipping must not restart that
        // count: in ClippedLeftKeepsMapping the first visible column is i = 2, so it takes 2 * 4 /
        // 8 = 1, the "b".
        const StretchCase cases[] = {
            StretchCase{"Double", {"abcd"}, {0, 0, 4, 1}, {"........"}, {0, 0, 8, 1}, {"aabbccdd"}},
            StretchCase{"Halve", {"abcd"}, {0, 0, 4, 1}, {"...."}, {1, 0, 2, 1}, {".ac."}},
            StretchCase{"ThreeToFive", {"abc"}, {0, 0, 3, 1}, {"......"}, {0, 0, 5, 1}, {"aabbc."}},
            StretchCase{"ThreeToTwo", {"abc"}, {0, 0, 3, 1}, {".."}, {0, 0, 2, 1}, {"ab"}},
            StretchCase{"Vertical", {"a", "b"}, {0, 0, 1, 2}, {".", ".", ".", "."}, {0, 0, 1, 3}, {"a", "a", "b", "."}},
            StretchCase{"SourceOffset", {"abcd"}, {1, 0, 2, 1}, {"...."}, {0, 0, 4, 1}, {"bbcc"}},
            StretchCase{"ClippedLeftKeepsMapping", {"abcd"}, {0, 0, 4, 1}, {"...."}, {-2, 0, 8, 1}, {"bbcc"}},
            StretchCase{"ClippedRight", {"ab"}, {0, 0, 2, 1}, {"..."}, {1, 0, 4, 1}, {".aa"}},
            StretchCase{"Both", {"ab", "cd"}, {0, 0, 2, 2}, {"....", "....", "...."}, {0, 1, 4, 2},
                        {"....", "aabb", "ccdd"}},
            StretchCase{"SourceRectPartlyOutside", {"ab", "cd"}, {-1, 0, 2, 2}, {"wxyz", "WXYZ", "....", "...."},
                        {0, 0, 4, 4}, {"wxaa", "WXaa", "..cc", "..cc"}},
        };
        for (const StretchCase& c : cases) {
            Bitmap dst = fromRows(c.dst);
            dst.stretchRect(c.dstRect, fromRows(c.src), c.srcRect);
            EXPECT_EQ(toRows(dst), c.expected) << c.name;
        }
    });
}

TEST(Bitmap, StretchFromItselfReadsTheOriginalPixels) {
    Bitmap b = fromRows({"abcd"});
    // Done in place from left to right, column 1 would become "a" before columns 2 and 3 read
    // their "b", giving "aaaa".
    b.stretchRect({0, 0, 4, 1}, b, {0, 0, 2, 1});
    EXPECT_EQ(toRows(b), Rows({"aabb"}));
}

// Every destination pixel from the nearest source pixel, one at a time: what the row copies must match.
Bitmap StretchedPixelByPixel(Bitmap dst, Rect d, const Bitmap& src, Rect s) {
    for (int j = 0; j < d.h; ++j)
        for (int i = 0; i < d.w; ++i) {
            // The product is taken in 64 bits so that it cannot overflow, and before the division
            // so that no fraction is lost early. The rectangle's offset is added last, which keeps
            // the rounding the same for a negative offset.
            const int sx = s.x + int(std::int64_t(i) * s.w / d.w), sy = s.y + int(std::int64_t(j) * s.h / d.h);
            // Only the source needs a check; setPixel itself ignores places outside the
            // destination.
            if (sx >= 0 && sy >= 0 && sx < src.width() && sy < src.height())
                dst.setPixel(d.x + i, d.y + j, src.pixel(sx, sy));
        }
    return dst;
}

TEST(Bitmap, StretchRectOfWideRowsMatchesThePixelByPixelStretch) {
    OnBothPixelPaths([&] {
        // A card's width at every width of a flip and beyond, rows reaching the source's last bytes.
        Bitmap card(340, 7);
        // Neighbouring pixels get different colours, so a row or column taken one off shows up.
        for (int y = 0; y < card.height(); ++y)
            for (int x = 0; x < card.width(); ++x) card.setPixel(x, y, plat::Color(x * 2654435761u + y * 40503u) & 0xFFFFFF);
        Bitmap frame(420, 10);
        // An even grey around the card, to show any write outside the target rectangle.
        frame.fill(0x5A5A5A);
        struct Place {
            const char* name;
            int x, y, h;
            Rect src;
        };
        // Several source rectangles end at the bitmap's last row and column, where a copy that
        // reads a little too far would leave the pixel buffer.
        const Place places[] = {
            {"Whole", 40, 1, 7, {0, 0, 340, 7}},
            {"LastRowOnly", 40, 2, 1, {0, 6, 340, 1}},
            {"RightPartOfLastRows", 10, 0, 3, {200, 4, 140, 3}},
            {"TallerThanSource", 40, 0, 10, {0, 0, 340, 7}},
            {"ClippedLeft", -30, 1, 7, {0, 0, 340, 7}},
            {"ClippedRight", 300, 1, 7, {0, 0, 340, 7}},
            {"SourcePartlyOutside", 40, 1, 7, {-20, 0, 340, 7}},
        };
        // The widths cover the same size, shrinking down to a single column, and enlarging; 500
        // and 680 also run past the frame's right edge.
        for (const Place& p : places)
            for (int w : {340, 339, 306, 264, 204, 118, 100, 60, 35, 4, 1, 500, 680}) {
                const Rect d{p.x, p.y, w, p.h};
                Bitmap got = frame;
                got.stretchRect(d, card, p.src);
                EXPECT_TRUE(got == StretchedPixelByPixel(frame, d, card, p.src)) << p.name << " at width " << w;
            }
    });
}
