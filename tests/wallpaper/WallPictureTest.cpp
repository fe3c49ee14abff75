/*
 * Checks wallpaper composition and saving by reading back pixels, random draws and file bytes. One
 * group of checks composes a synthetic window picture and compares the panel's place, cut corners
 * and source pixels with a separately written outline. Another passes an empty picture, leaving
 * only sky, and counts or scripts the random draws behind the stars. The last group writes to a
 * temporary folder, then inspects the BMP header, one pixel's bytes, a decoded copy and what is
 * left in the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fixtures/TempFolder.h"
#include "platform/formats/LittleEndian.h"
#include "fixtures/Fakes.h"
#include "support/MySysU.h"
#include "wallpaper/WallPicture.h"

namespace {

// A window picture whose every pixel differs from the same pixel of its inverse.
plat::Bitmap windowPicture(bool inverse) {
    plat::Bitmap b(737, 584);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const int r = x % 251, g = y % 241, bl = (x * 7 + y * 3) % 256;
            // 255 is odd, so v and 255 - v can never be equal, and every channel differs between
            // the two pictures.
            b.setPixel(x, y, inverse ? PackRGB(255 - r, 255 - g, 255 - bl) : PackRGB(r, g, bl));
        }
    return b;
}

// The panel with its corners cut along 45-degree lines 17 pixels long.
bool inCutPanel(int x, int y) {
    if (x < 0 || x >= 412 || y < 0 || y >= 572) return false;
    // Row 0 spans x 17 to 394, row 16 spans 1 to 410, and row 17 is the first full one.
    if (y < 17) return 17 - y <= x && x <= 394 + y;
    if (y <= 554) return true;
    // The bottom mirrors the top: row 555 is inset by 1 and the last row, 571, by 17.
    const int i = y - 554;
    return i <= x && x <= 411 - i;
}

// Tallies draws by their upper bound, so a test can tell kinds of draw apart, while the values
// still come from the fake.
struct CountingRandom : plat::fake::FakeRandom {
    int random(int n) override {
        ++calls[n];
        return FakeRandom::random(n);
    }
    std::map<int, int> calls;
};

}  // namespace

TEST(WallPicture, PanelLandsInTheMiddleWithItsCornersCut) {
    const plat::Bitmap window = windowPicture(false), inverse = windowPicture(true);
    struct Case { int w, h, left, top; };
    // The third screen is smaller than the 412 by 572 panel, so the offsets go negative and the
    // panel is clipped. Vertically, 768 gives (768 - 572) / 2 - 7 = 91.
    for (const Case c : {Case{1024, 768, 306, 91}, Case{800, 600, 194, 7}, Case{400, 560, -6, -13}}) {
        EXPECT_EQ(WallOffsetX(c.w), c.left);
        EXPECT_EQ(WallOffsetY(c.h), c.top);
        plat::fake::FakeRandom r1, r2;  // same seed: the same sky under both panels
        const plat::Bitmap a = ComposeWallpaper(window, c.w, c.h, r1);
        const plat::Bitmap b = ComposeWallpaper(inverse, c.w, c.h, r2);
        ASSERT_EQ(a.width(), c.w);
        ASSERT_EQ(a.height(), c.h);
        int wrong = 0;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const int px = x - c.left, py = y - c.top;
                // Both skies are identical, so a pixel differs between the two results exactly
                // where the window picture shows through.
                const bool panel = a.pixel(x, y) != b.pixel(x, y);
                // Panel row 0 comes from window row 12, hence the shift in y only.
                const bool right = panel == inCutPanel(px, py) && (!panel || a.pixel(x, y) == window.pixel(px, 12 + py));
                // Counts every bad pixel but reports just the first five per screen size.
                if (!right && wrong++ < 5) ADD_FAILURE() << c.w << "x" << c.h << " at " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
        if (c.left >= 0 && c.top >= 0) {
            EXPECT_EQ(a.pixel(c.left + 17, c.top), window.pixel(17, 12));
            EXPECT_EQ(a.pixel(c.left, c.top + 17), window.pixel(0, 29));
            EXPECT_EQ(a.pixel(c.left, c.top), b.pixel(c.left, c.top)) << "the corner is sky";
        }
    }
}

TEST(WallPicture, SkyHasTheStarCountsOfTheScreen) {
    CountingRandom random;
    ComposeWallpaper(plat::Bitmap(), 1024, 768, random);
    EXPECT_EQ(random.calls[25], 31213) << "faint stars";
    EXPECT_EQ(random.calls[80], 1939) << "bright stars";
    // Each star, faint or bright, draws its x once with the screen width as bound, so this count
    // is the sum of the other two.
    EXPECT_EQ(random.calls[1024], 31213 + 1939);
}

TEST(WallPicture, StarsBrightenTowardsWhiteWithTheirTint) {
    plat::fake::FakeRandom random;
    // Draws are consumed in this order, so reordering them in the composer breaks the script even
    // if the sky looks alike.
    random.ints = {24, 1, 1,                  // faint star of strength 25 at (1, 1)
                   9, 1, 1,                   // and one of 10 on top of it
                   0, 60, 0, 30,              // tinted bright star: +30, -30, 0
                   79, 0, 4, 4, 0, 25};       // strength 100, kind 0 at the corner (4, 4), blue tint 50
    const plat::Bitmap sky = ComposeWallpaper(plat::Bitmap(), 5, 5, random);
    // Nothing left over means the composer made at least as many draws as were scripted.
    EXPECT_TRUE(random.ints.empty());
    std::map<std::pair<int, int>, plat::Color> lit = {
        {{1, 1}, PackRGB(4, 4, 82)},
        {{3, 4}, PackRGB(140, 2, 255)}, {{4, 3}, PackRGB(140, 2, 255)},
        {{3, 3}, PackRGB(96, 2, 211)},
        {{4, 4}, PackRGB(255, 114, 255)},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const auto it = lit.find({x, y});
            EXPECT_EQ(sky.pixel(x, y), it == lit.end() ? 0u : it->second) << x << "," << y;
        }
}

TEST(WallPicture, SavedAsAStandard24BitFileThatReplacesTheOldOne) {
    TempFolder t;
    const std::string path = t / "Wall2006.bmp";
    const plat::Bitmap window = windowPicture(false);
    struct Case { int w, h, rowBytes; };
    // Rows are padded to a multiple of four bytes: 1366 * 3 = 4098 becomes 4100, while the other
    // widths need no padding.
    for (const Case c : {Case{1024, 768, 3072}, Case{800, 600, 2400}, Case{1366, 768, 4100}}) {
        plat::fake::FakeRandom random;
        const plat::Bitmap pic = ComposeWallpaper(window, c.w, c.h, random);
        SaveWallpaper(pic, plat::FileFolder(t.path()), "Wall2006.bmp");
        const std::string s = TempFolder::read(path);
        const std::span<const std::uint8_t> f(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
        ASSERT_EQ(f.size(), 54u + std::size_t(c.rowBytes) * std::size_t(c.h));
        EXPECT_EQ(s.substr(0, 2), "BM");
        EXPECT_EQ(plat::u32(f, 2), f.size());
        EXPECT_EQ(plat::u32(f, 10), 54u);
        EXPECT_EQ(plat::u32(f, 14), 40u);
        EXPECT_EQ(plat::u32(f, 18), std::uint32_t(c.w));
        EXPECT_EQ(plat::u32(f, 22), std::uint32_t(c.h)) << "bottom-up";
        EXPECT_EQ(plat::u16(f, 26), 1u);
        EXPECT_EQ(plat::u16(f, 28), 24u);
        EXPECT_EQ(plat::u32(f, 30), 0u);
        // The panel's top-left pixel, blue first, in the row counted from the bottom.
        const int x = WallOffsetX(c.w) + 17, y = WallOffsetY(c.h);
        // For 1024x768, x is 323 and y is 91, so the pixel starts at 54 + 676 * 3072 + 969 =
        // 2077695.
        const std::size_t at = 54 + std::size_t(c.h - 1 - y) * std::size_t(c.rowBytes) + std::size_t(x) * 3;
        int r, g, b;
        UnpackRGB(window.pixel(17, 12), r, g, b);
        EXPECT_EQ((std::vector<int>{f[at], f[at + 1], f[at + 2]}), (std::vector<int>{b, g, r}));
        plat::Bitmap back;
        ASSERT_TRUE(plat::readBmp(f, back));
        EXPECT_TRUE(back == pic);
    }
    // Three saves under one name must leave a single entry, so no temporary file may stay behind
    // either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.path()), {}), 1);
}

TEST(WallPicture, SaveFailureSaysWhyAndLeavesNoFile) {
    TempFolder t;
    const std::string path = t / "missing/Wall2006.bmp";
    try {
        SaveWallpaper(plat::Bitmap(8, 8), plat::FileFolder(t / "missing"), "Wall2006.bmp");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The message must contain the full path, not just the file name.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    // The absent folder must not have been created by the failed save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.path()), {}), 0);
}
