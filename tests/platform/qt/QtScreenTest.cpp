#include <gtest/gtest.h>

#include <QImage>

#include "platform/formats/CursorFile.h"
#include "platform/qt/QtScreen.h"

namespace {

// What the pointer shows for each pair of a cursor file's masks, in Qt's terms: the mask says
// where the cursor is drawn at all, the bitmap where it is black there.
TEST(CursorMasks, EveryPairOfMaskBitsShowsAsOnTheOtherSystemAcrossByteEdges) {
    struct Pair {
        bool andBit, xorBit;
        int mask, bitmap;
    };
    const Pair pairs[] = {
        {false, false, 1, 1},  // black
        {false, true, 1, 0},   // white
        {true, false, 0, 0},   // the screen shows through
        {true, true, 1, 1},    // the screen inverted, shown black
    };
    // 13 wide: a row takes two bytes, the second one part-used.
    plat::CursorImage cursor;
    cursor.width = 13;
    cursor.height = 3;
    for (int y = 0; y < cursor.height; ++y) {
        for (int x = 0; x < cursor.width; ++x) {
            const Pair& p = pairs[(x + y * 3) % 4];
            cursor.andMask.push_back(p.andBit);
            cursor.xorMask.push_back(p.xorBit);
        }
    }
    QImage bitmap, mask;
    plat::qt::cursorMasks(cursor, bitmap, mask);
    ASSERT_EQ(mask.size(), QSize(13, 3));
    ASSERT_EQ(bitmap.size(), QSize(13, 3));
    for (int y = 0; y < cursor.height; ++y) {
        for (int x = 0; x < cursor.width; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const Pair& p = pairs[(x + y * 3) % 4];
            EXPECT_EQ(mask.pixelIndex(x, y), p.mask);
            EXPECT_EQ(bitmap.pixelIndex(x, y), p.bitmap);
        }
    }
    EXPECT_EQ(mask.color(1), qRgb(0, 0, 0));
    EXPECT_EQ(bitmap.color(0), qRgb(255, 255, 255));
}

}  // namespace
