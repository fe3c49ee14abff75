#include <gtest/gtest.h>

#include <vector>

#include "platform/PicturePrefetch.h"
#include "platform/Resources.h"
#include "platform/ui/Bitmap.h"

using plat::Bitmap;
using plat::Color;
using plat::Rect;

namespace {

// A device pixel's colour.
Color DeviceAt(const Bitmap& b, int x, int y) {
    const std::uint8_t* p = b.scanLine(y) + std::size_t(x) * 3;
    return Color(p[2]) | Color(p[1]) << 8 | Color(p[0]) << 16;
}

void SetDevice(Bitmap& b, int x, int y, Color c) {
    std::uint8_t* p = b.scanLine(y) + std::size_t(x) * 3;
    p[0] = std::uint8_t(c >> 16);
    p[1] = std::uint8_t(c >> 8);
    p[2] = std::uint8_t(c);
}

// Every device pixel a colour of its own.
Bitmap DevicePattern(int w, int h, double scale) {
    Bitmap b(w, h, scale);
    for (int y = 0; y < b.deviceHeight(); ++y)
        for (int x = 0; x < b.deviceWidth(); ++x) SetDevice(b, x, y, Color(0x010000 * y + 0x100 + x));
    return b;
}

// The scale new bitmaps are made at, for one test.
class AtScale {
public:
    explicit AtScale(double scale) { Bitmap::setDeviceScale(scale); }
    ~AtScale() { Bitmap::setDeviceScale(1); }
};

}  // namespace

TEST(BitmapScale, APixelOfATwiceSizedPictureLandsOnItsTwoByTwoBlock) {
    Bitmap b(4, 3, 2.0);
    ASSERT_EQ(b.width(), 4);
    ASSERT_EQ(b.deviceWidth(), 8);
    ASSERT_EQ(b.deviceHeight(), 6);
    b.setPixel(1, 2, 0x123456);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(DeviceAt(b, x, y), (x == 2 || x == 3) && (y == 4 || y == 5) ? 0x123456u : 0u) << x << "," << y;
    EXPECT_EQ(b.pixel(1, 2), 0x123456u);
    EXPECT_EQ(b.pixel(4, 0), 0xFFFFFFFFu);
}

TEST(BitmapScale, UnitsCoverRoundedDevicePixelsThatTileAtFractionalScales) {
    // At 1.5: unit 0 covers [0, 2), 1 [2, 3), 2 [3, 5), 3 [5, 6).
    Bitmap b(4, 1, 1.5);
    ASSERT_EQ(b.deviceWidth(), 6);
    for (int x = 0; x < 4; ++x) b.setPixel(x, 0, Color(0x10 + x));
    const Color expected[] = {0x10, 0x10, 0x11, 0x12, 0x12, 0x13};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(DeviceAt(b, x, 0), expected[x]) << x;
    // At 1.25, 7 units: [0,1) [1,3) [3,4) [4,5) [5,6) [6,8) [8,9)
    const Bitmap c(7, 1, 1.25);
    EXPECT_EQ(c.deviceWidth(), 9);
    EXPECT_EQ(c.toDevice(Rect{1, 0, 1, 1}), (Rect{1, 0, 2, 1}));
    EXPECT_EQ(c.toDevice(Rect{5, 0, 2, 1}), (Rect{6, 0, 3, 1}));
}

TEST(BitmapScale, CopiesKeepDevicePixelsAtOneScaleAndBlocksFromSinglePixels) {
    const Bitmap fine = DevicePattern(3, 2, 2.0);
    Bitmap to(5, 4, 2.0);
    to.copyRect(2, 1, fine, {1, 0, 2, 2});
    // The source's device pixels, not its units: nothing is doubled on the way.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(DeviceAt(to, 4 + x, 2 + y), DeviceAt(fine, 2 + x, y)) << x << "," << y;
    EXPECT_EQ(DeviceAt(to, 3, 2), 0u);
    EXPECT_EQ(DeviceAt(to, 4, 1), 0u);

    // A picture at scale 1 (a frame strip, the star) into one at 2: each pixel on its block.
    Bitmap star(3, 1, 1.0);
    star.setPixel(0, 0, 0xAA);
    star.setPixel(1, 0, 0xBB);
    star.setPixel(2, 0, 0xCC);
    Bitmap canvas(4, 2, 2.0);
    canvas.copyRect(1, 1, star, {0, 0, 3, 1});
    const Color row[] = {0, 0, 0xAA, 0xAA, 0xBB, 0xBB, 0xCC, 0xCC};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(DeviceAt(canvas, x, 2), row[x]) << x;
        EXPECT_EQ(DeviceAt(canvas, x, 3), row[x]) << x;
        EXPECT_EQ(DeviceAt(canvas, x, 1), 0u) << x;
    }
}

TEST(BitmapScale, AStretchAtTwiceTheScaleTakesTheDeviceColumnsNearestItsOwn) {
    // Source: 4 units, device columns 0..7. Squeezed into 2 units (4 device columns), device
    // column i takes source column i * 8 / 4: 0, 2, 4, 6.
    const Bitmap src = DevicePattern(4, 1, 2.0);
    Bitmap narrow(2, 1, 2.0);
    narrow.stretchRect({0, 0, 2, 1}, src, {0, 0, 4, 1});
    const int squeezed[] = {0, 2, 4, 6};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DeviceAt(narrow, i, 0), DeviceAt(src, squeezed[i], 0)) << i;
    // Two units (4 device columns) widened to three (6): i * 4 / 6 = 0, 0, 1, 2, 2, 3; rows
    // likewise: the two device rows of the one unit stay apart.
    Bitmap wide(3, 1, 2.0);
    wide.stretchRect({0, 0, 3, 1}, src, {1, 0, 2, 1});
    const int widened[] = {2, 2, 3, 4, 4, 5};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(DeviceAt(wide, i, 0), DeviceAt(src, widened[i], 0)) << i;
        EXPECT_EQ(DeviceAt(wide, i, 1), DeviceAt(src, widened[i], 1)) << i;
    }
    // The frame's strips are pictures at scale 1: stretched into 2, by the device columns too.
    const Bitmap strip = DevicePattern(3, 1, 1.0);
    Bitmap frame(2, 1, 2.0);
    frame.stretchRect({0, 0, 2, 1}, strip, {0, 0, 3, 1});
    const int fromStrip[] = {0, 0, 1, 2};  // i * 3 / 4
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DeviceAt(frame, i, 0), DeviceAt(strip, fromStrip[i], 0)) << i;
}

TEST(BitmapScale, ATwiceSizedPictureTakenDownAveragesTheAreaEachPixelCovers) {
    // Device columns 0, 0, 90, 90 at scale 2 (two units) to 1.5 (3 device columns): each output
    // column covers 4/3 of the source's columns.
    Bitmap fine(2, 1, 2.0);
    for (int y = 0; y < 2; ++y) {
        SetDevice(fine, 0, y, 0);
        SetDevice(fine, 1, y, 0);
        SetDevice(fine, 2, y, 90);
        SetDevice(fine, 3, y, 90);
    }
    const Bitmap down = fine.resampled(1.5);
    ASSERT_EQ(down.width(), 2);
    ASSERT_EQ(down.deviceWidth(), 3);
    ASSERT_EQ(down.deviceHeight(), 2);
    // Column 0 covers [0, 4/3): all 0. Column 1 covers [4/3, 8/3): 2/3 of column 1 (0) and 2/3
    // of column 2 (90): 45. Column 2 covers [8/3, 4): 90.
    EXPECT_EQ(DeviceAt(down, 0, 0), 0u);
    EXPECT_EQ(DeviceAt(down, 1, 0), 45u);
    EXPECT_EQ(DeviceAt(down, 2, 1), 90u);
}

TEST(BitmapScale, PicturesAreReadAtTheDeviceScaleFromTheirTwinsAndBmpsAtTheirOwn) {
    const plat::ResourceTable& resources = plat::ResourceTable::builtIn();
    struct Case {
        double scale;
        int deviceW, deviceH;  // the question mark card is 46 x 68
    };
    for (const Case c : {Case{1, 46, 68}, Case{2, 92, 136}, Case{1.5, 69, 102}, Case{1.25, 58, 85}}) {
        const AtScale at(c.scale);
        Bitmap quest;
        ASSERT_TRUE(plat::readPicture(resources, {"JPG", "Quest"}, quest));
        EXPECT_EQ(quest.width(), 46) << c.scale;
        EXPECT_EQ(quest.height(), 68) << c.scale;
        EXPECT_EQ(quest.scale(), c.scale);
        EXPECT_EQ(quest.deviceWidth(), c.deviceW) << c.scale;
        EXPECT_EQ(quest.deviceHeight(), c.deviceH) << c.scale;
        Bitmap mask;
        ASSERT_TRUE(plat::readPicture(resources, {"BMP", "BaseMsk"}, mask));
        EXPECT_EQ(mask.scale(), 1.0);
        EXPECT_EQ(mask.deviceWidth(), 737);
    }
}

TEST(BitmapScale, APictureDecodedAheadAtAnotherScaleIsReadAgainWhenTaken) {
    const plat::ResourceTable& resources = plat::ResourceTable::builtIn();
    const std::vector<plat::ResourceName> ahead = {{"JPG", "Quest"}};
    plat::PicturePrefetch prefetch(resources, ahead);
    const AtScale at(2);
    Bitmap quest;
    ASSERT_EQ(prefetch.take({"JPG", "Quest"}, quest), std::optional<bool>(true));
    EXPECT_EQ(quest.deviceWidth(), 92);
}

TEST(BitmapScale, CursorsComeAtTwiceTheSizeFromOneAndAHalfDevicePixelsAUnit) {
    const plat::ResourceTable& resources = plat::ResourceTable::builtIn();
    // The width byte of a cursor file's first entry.
    auto width = [&] { return int(resources.open("CURSOR", "cr2")[6]); };
    struct Case {
        double scale;
        int width;
    };
    for (const Case c : {Case{1, 32}, Case{1.25, 32}, Case{1.5, 64}, Case{2, 64}}) {
        const AtScale at(c.scale);
        EXPECT_EQ(width(), c.width) << c.scale;
    }
}
