/*
 * Checks the BMP reader and the 24-bit writer against files assembled byte by byte. bmpFile lays
 * out headers, palette and stored rows through put, readBmp turns them into a Bitmap, and pixels
 * flattens that top row first for comparison with a literal list. Since files store the bottom row
 * first unless the height is negative, most expected lists run in the opposite row order from the
 * stored bytes. Damaged variants come from patching or cutting one good file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/Pictures.h"
#include "platform/ui/Bitmap.h"

using plat::Bitmap;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Appends the low n bytes of v, least significant first, as BMP fields are stored: put(b, 54, 4)
// adds 0x36, 0, 0, 0. n may not exceed 4, since shifting a 32-bit value by 32 or more is
// undefined.
void put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// File and info headers around a palette (blue, green, red, 0 per entry) and pixel rows
// given exactly as stored, padding included.
Bytes bmpFile(int width, int height, int bpp, const Bytes& palette, const Bytes& pixels, int colorsUsed = 0) {
    Bytes b{'B', 'M'};
    // Pixel data follow the 14-byte file header, the 40-byte info header and the palette; two
    // colours give 14 + 40 + 8 = 62.
    const std::uint32_t offBits = 14 + 40 + std::uint32_t(palette.size());
    put(b, offBits + std::uint32_t(pixels.size()), 4);
    put(b, 0, 4);
    put(b, offBits, 4);
    put(b, 40, 4);
    put(b, std::uint32_t(width), 4);
    // A negative height marks rows stored top down; the cast keeps its two's complement, so -2 is
    // stored as 0xFFFFFFFE.
    put(b, std::uint32_t(height), 4);
    put(b, 1, 2);
    put(b, std::uint32_t(bpp), 2);
    put(b, 0, 4);
    put(b, std::uint32_t(pixels.size()), 4);
    put(b, 0, 4);
    put(b, 0, 4);
    put(b, std::uint32_t(colorsUsed), 4);
    put(b, 0, 4);
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Red sits in the low byte and blue in the high one, so teal is blue 0x10, green 0x20, red 0x30,
// which reads in the same order as the bytes of a palette entry.
constexpr plat::Color red = 0x0000FF, teal = 0x102030, white = 0xFFFFFF;

std::vector<plat::Color> pixels(const Bitmap& b) {
    std::vector<plat::Color> v;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) v.push_back(b.pixel(x, y));
    return v;
}

}  // namespace

TEST(ReadBmp, OneBitBottomUpWithPalette) {
    // Palette: 0 red, 1 teal. Bottom row first: "1 0 1", then the top row "0 1 1".
    const Bytes file = bmpFile(3, 2, 1, {0x00, 0x00, 0xFF, 0, 0x10, 0x20, 0x30, 0},
                               {0xA0, 0, 0, 0, 0x60, 0, 0, 0});
    Bitmap b;
    ASSERT_TRUE(plat::readBmp(file, b));
    ASSERT_EQ(b.width(), 3);
    ASSERT_EQ(b.height(), 2);
    EXPECT_EQ(pixels(b), (std::vector<plat::Color>{red, teal, teal, teal, red, teal}));
}

TEST(ReadBmp, OneBitRowWiderThanAByte) {
    // 10 pixels, all white except the ninth: bits spill into the second byte.
    const Bytes file = bmpFile(10, 1, 1, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, {0xFF, 0x40, 0, 0});
    Bitmap b;
    ASSERT_TRUE(plat::readBmp(file, b));
    EXPECT_EQ(b.pixel(7, 0), white);
    EXPECT_EQ(b.pixel(8, 0), 0u);
    EXPECT_EQ(b.pixel(9, 0), white);
}

TEST(ReadBmp, FourBitTopDownWithShortPalette) {
    // Three palette entries; top-down rows of indices 2 0 1 / 1 1 2.
    const Bytes file = bmpFile(3, -2, 4, {0x00, 0x00, 0xFF, 0, 0x10, 0x20, 0x30, 0, 0xFF, 0xFF, 0xFF, 0},
                               {0x20, 0x10, 0, 0, 0x11, 0x20, 0, 0}, 3);
    Bitmap b;
    ASSERT_TRUE(plat::readBmp(file, b));
    ASSERT_EQ(b.height(), 2);
    EXPECT_EQ(pixels(b), (std::vector<plat::Color>{white, red, teal, teal, teal, white}));
}

TEST(ReadBmp, EightBitWithFullPalette) {
    Bytes palette(256 * 4, 0);
    palette[200 * 4 + 2] = 0xFF;  // index 200: red
    palette[7 * 4 + 0] = 0x10;    // index 7: teal
    palette[7 * 4 + 1] = 0x20;
    palette[7 * 4 + 2] = 0x30;
    // The first four bytes are the lower row, 7 200 and padding, so teal turns up third in the
    // expected list.
    const Bytes file = bmpFile(2, 2, 8, palette, {7, 200, 0, 0, 200, 200, 0, 0});
    Bitmap b;
    ASSERT_TRUE(plat::readBmp(file, b));
    EXPECT_EQ(pixels(b), (std::vector<plat::Color>{red, red, teal, red}));
}

TEST(ReadBmp, TwentyFourBitRowsArePadded) {
    // Two pixels per row: six bytes and two of padding.
    const Bytes file = bmpFile(2, 2, 24, {},
                               {0x10, 0x20, 0x30, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE,
                                0x00, 0x00, 0xFF, 0x01, 0x02, 0x03, 0xEE, 0xEE});
    Bitmap b;
    ASSERT_TRUE(plat::readBmp(file, b));
    EXPECT_EQ(pixels(b), (std::vector<plat::Color>{red, 0x010203, teal, white}));
}

TEST(ReadBmp, BadFilesGiveFalseAndAnEmptyBitmap) {
    const Bytes good = bmpFile(3, 2, 1, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, {0xA0, 0, 0, 0, 0x60, 0, 0, 0});
    Bytes notBm = good;
    notBm[0] = 'X';
    Bytes rle = good;
    // Byte 30 starts the compression field, 16 bytes into the info header; byte 28 below starts
    // the bits per pixel.
    rle[30] = 1;
    Bytes twoBits = good;
    twoBits[28] = 2;
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"not BM", notBm},
        {"compressed", rle},
        {"2 bits", twoBits},
        {"pixels cut", Bytes(good.begin(), good.end() - 1)},
        {"header cut", Bytes(good.begin(), good.begin() + 30)},
    };
    for (const auto& [name, file] : cases) {
        // Starts at 4 x 4, so an empty bitmap afterwards shows that the reader cleared it.
        Bitmap b(4, 4);
        EXPECT_FALSE(plat::readBmp(file, b)) << name;
        EXPECT_TRUE(b.empty()) << name;
    }
}

TEST(WriteBmp24, WritesAStandardFileThatReadsBack) {
    Bitmap b(3, 2);  // 9 bytes a row, padded to 12
    b.setPixel(0, 0, red);
    b.setPixel(2, 0, teal);
    b.setPixel(1, 1, white);
    const Bytes file = plat::writeBmp24(b);
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // The low byte of the file size; 54 + 24 = 78 still fits in it.
    EXPECT_EQ(file[2], 54 + 24);
    EXPECT_EQ(file[10], 54);
    EXPECT_EQ(file[28], 24);
    // Bottom row first: the white pixel's bytes open the pixel data at column 1.
    EXPECT_EQ(file[54 + 3], 0xFF);
    Bitmap back;
    ASSERT_TRUE(plat::readBmp(file, back));
    EXPECT_EQ(back, b);
}
