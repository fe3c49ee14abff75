/*
 * Decodes JPEGs made in memory and one built-in resource, checking size, colour order and the
 * refusal of bad data. flatJpeg supplies pictures of a known colour; the bad cases are an empty
 * file, plain garbage, and copies of a good picture cut short or patched in the frame header.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fixtures/JpegEncoder.h"
#include "platform/ui/Bitmap.h"
#include "platform/Resources.h"

using plat::Bitmap;

namespace {

// A flat picture of one colour, encoded by libjpeg itself at top quality.
std::vector<std::uint8_t> flatJpeg(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return pictures::encodeJpeg(w, h, 3, [&](int, std::vector<JSAMPLE>& row) {
        for (std::size_t x = 0; x < row.size(); x += 3) {
            row[x] = r;
            row[x + 1] = g;
            row[x + 2] = b;
        }
    });
}

}  // namespace

TEST(DecodeJpeg, KeepsSizeAndColourOrder) {
    Bitmap b;
    ASSERT_TRUE(plat::decodeJpeg(flatJpeg(21, 13, 200, 40, 10), b));
    ASSERT_EQ(b.width(), 21);
    ASSERT_EQ(b.height(), 13);
    // Two corners and the middle are probed, as 21 x 13 does not fill whole 8 x 8 blocks. A lossy
    // codec may shift values slightly, hence the tolerance of 2, while swapped red and blue would
    // miss by 190.
    for (auto [x, y] : {std::pair{0, 0}, {20, 12}, {10, 6}}) {
        const plat::Color c = b.pixel(x, y);
        EXPECT_NEAR(int(c & 0xFF), 200, 2);
        EXPECT_NEAR(int(c >> 8 & 0xFF), 40, 2);
        EXPECT_NEAR(int(c >> 16 & 0xFF), 10, 2);
    }
}

TEST(DecodeJpeg, BasePictureAtFullSize) {
    Bitmap b;
    ASSERT_TRUE(plat::decodeJpeg(plat::ResourceTable::builtIn().open("JPG", "Base"), b));
    EXPECT_EQ(b.width(), 737);
    EXPECT_EQ(b.height(), 584);
}

TEST(DecodeJpeg, BadDataGivesFalseAndAnEmptyBitmap) {
    const std::vector<std::uint8_t> good = flatJpeg(16, 16, 1, 2, 3);
    std::vector<std::uint8_t> garbage(300);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = std::uint8_t(i * 37 + 11);
    // A fixed pattern that begins 11, 48, so it does not open with the JPEG start marker 0xFF
    // 0xD8.
    const auto withFrameSize = [&](std::uint8_t high, std::uint8_t low) {
        std::vector<std::uint8_t> file = good;
        // Looks for the baseline frame header: marker, two length bytes, one precision byte, then
        // height and width, high byte first. 0xEA, 0x60 gives 234 * 256 + 96 = 60000.
        for (std::size_t i = 0; i + 8 < file.size(); ++i)
            if (file[i] == 0xFF && file[i + 1] == 0xC0) {
                file[i + 5] = file[i + 7] = high;  // height and width
                file[i + 6] = file[i + 8] = low;
                break;
            }
        return file;
    };
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"garbage", garbage},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 4)},
        {"frame size 0", withFrameSize(0, 0)},
        {"frame of 60000 x 60000, far beyond any screen", withFrameSize(0xEA, 0x60)},
    };
    for (const auto& [name, file] : cases) {
        Bitmap b(5, 5);
        // libjpeg's default error routine prints to stderr, so a quiet refusal is checked as well.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(plat::decodeJpeg(file, b)) << name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << name;
        EXPECT_TRUE(b.empty()) << name;
    }
}
