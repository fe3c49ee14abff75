/*
 * Converts between BMP files in memory and the program's 24-bit Bitmap. Reading checks the header,
 * palette and data size against the file's length before it sizes the picture, then expands each
 * row to three bytes a pixel in blue, green, red order. Writing produces an uncompressed 24-bit
 * file with its rows bottom-up. Only uncompressed pictures of 1, 4, 8, 24 or 32 bits are read.
 */
#include <cstring>

#include "platform/ui/Bitmap.h"
#include "platform/formats/LittleEndian.h"

namespace plat {

namespace {

// For a 1-bit picture: the eight pixels (24 bytes) that each byte of a row stands for.
std::vector<std::uint8_t> eightPixelsOfEachByte(const std::vector<std::uint8_t>& pixels) {
    // The highest bit is the leftmost pixel: byte 0x80 becomes one pixel of colour 1 followed by
    // seven of colour 0.
    std::vector<std::uint8_t> eights(256 * 24);
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned i = 0; i < 8; ++i) std::memcpy(&eights[b * 24 + i * 3], &pixels[((b >> (7 - i)) & 1) * 3], 3);
    return eights;
}

void putOneBitRow(std::uint8_t* o, const std::uint8_t* in, int width, const std::vector<std::uint8_t>& eights) {
    int x = 0;
    // Whole bytes go eight pixels at a time, and the second loop takes the rest: at width 10, one
    // copy of 24 bytes and then two single pixels from the second byte.
    for (; x + 8 <= width; x += 8) std::memcpy(o + x * 3, &eights[in[x / 8] * 24u], 24);
    for (; x < width; ++x) std::memcpy(o + x * 3, &eights[in[x / 8] * 24u + (x % 8) * 3u], 3);
}

bool parse(std::span<const std::uint8_t> f, Bitmap& out) {
    constexpr std::size_t fileHeader = 14;
    // At least 26 bytes, so the fields read below and the whole 12-byte header are within the
    // file.
    if (f.size() < fileHeader + 12 || f[0] != 'B' || f[1] != 'M') return false;
    const std::uint32_t offBits = u32(f, 10);
    const std::uint32_t infoSize = u32(f, 14);
    if (infoSize < 12 || f.size() < fileHeader + infoSize) return false;

    std::int64_t width, height;
    unsigned bpp, paletteEntrySize;
    std::uint32_t compression = 0, colorsUsed = 0;
    if (infoSize == 12) {  // OS/2 core header
        width = u16(f, 18);
        height = std::int16_t(u16(f, 20));
        bpp = u16(f, 24);
        paletteEntrySize = 3;
    } else {
        if (infoSize < 40) return false;
        width = std::int32_t(u32(f, 18));
        height = std::int32_t(u32(f, 22));
        bpp = u16(f, 28);
        compression = u32(f, 30);
        colorsUsed = u32(f, 46);
        paletteEntrySize = 4;
    }
    // A negative height means that the top row comes first. The 64-bit type lets even the lowest
    // 32-bit value be negated.
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return false;
    if (compression != 0) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;

    std::vector<Color> palette;
    if (bpp <= 8) {
        // A count of 0 stands for the full palette, such as 16 colours at 4 bits. More than 256
        // would overrun the pixel table below.
        std::size_t n = colorsUsed ? colorsUsed : (1u << bpp);
        if (n > 256) return false;
        const std::size_t at = fileHeader + infoSize;
        if (f.size() < at + n * paletteEntrySize) return false;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t e = at + i * paletteEntrySize;
            // The file stores blue, green, red; a Color holds red in its lowest byte.
            palette.push_back(Color(f[e + 2]) | Color(f[e + 1]) << 8 | Color(f[e]) << 16);
        }
    }

    // Rows are padded to whole 4-byte units: 10 pixels of 1 bit take (10 + 31) / 32 * 4 = 4 bytes,
    // and 3 pixels of 24 bits take 12.
    const std::size_t rowBytes = (std::size_t(width) * bpp + 31) / 32 * 4;
    // offBits is compared first, as the unsigned subtraction would wrap if it were past the end.
    if (offBits > f.size() || f.size() - offBits < rowBytes * std::size_t(height)) return false;

    // Every index a row can hold, as the pixel's three bytes; beyond the palette, black.
    std::vector<std::uint8_t> pixels(3 * 256, 0);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        pixels[i * 3] = std::uint8_t(palette[i] >> 16);
        pixels[i * 3 + 1] = std::uint8_t(palette[i] >> 8);
        pixels[i * 3 + 2] = std::uint8_t(palette[i]);
    }
    std::vector<std::uint8_t> eights;
    if (bpp == 1) eights = eightPixelsOfEachByte(pixels);
    out.setSize(int(width), int(height));
    for (int y = 0; y < int(height); ++y) {
        // In a bottom-up file of 3 rows, the picture's row 0 is the file's row 2.
        const std::uint8_t* in = f.data() + offBits + rowBytes * std::size_t(topDown ? y : height - 1 - y);
        std::uint8_t* o = out.scanLine(y);
        if (bpp == 24) {
            std::memcpy(o, in, out.stride());
            continue;
        }
        auto put = [&](int x, unsigned index) { std::memcpy(o + x * 3, &pixels[index * 3], 3); };
        // At 32 bits the fourth byte of each pixel is dropped. At 4 bits the high half of a byte
        // is the left pixel.
        if (bpp == 32)
            for (int x = 0; x < int(width); ++x) std::memcpy(o + x * 3, in + x * 4, 3);
        else if (bpp == 8)
            for (int x = 0; x < int(width); ++x) put(x, in[x]);
        else if (bpp == 4)
            for (int x = 0; x < int(width); ++x) put(x, (in[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F);
        else
            putOneBitRow(o, in, int(width), eights);
    }
    return true;
}

}  // namespace

bool readBmp(std::span<const std::uint8_t> file, Bitmap& out) {
    if (parse(file, out)) return true;
    // A refused file leaves an empty bitmap, not the picture that out held before.
    out = Bitmap();
    return false;
}

std::vector<std::uint8_t> writeBmp24(const Bitmap& bmp) {
    // A stride of 9 bytes becomes a row of 12.
    const std::size_t rowBytes = (bmp.stride() + 3) / 4 * 4;
    const std::uint32_t imageSize = std::uint32_t(rowBytes * std::size_t(bmp.deviceHeight()));
    std::vector<std::uint8_t> b;
    b.reserve(54 + imageSize);
    b.push_back('B');
    b.push_back('M');
    // The pixels follow 14 bytes of file header and 40 of info header, so 54 is both their offset
    // and the size of a file without them.
    putU32(b, 54 + imageSize);
    putU32(b, 0);
    putU32(b, 54);
    putU32(b, 40);
    putU32(b, std::uint32_t(bmp.deviceWidth()));
    putU32(b, std::uint32_t(bmp.deviceHeight()));
    putU16(b, 1);
    putU16(b, 24);
    putU32(b, 0);
    putU32(b, imageSize);
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    putU32(b, 0);
    // The height is written as a positive number, which means bottom-up, so the last row must go
    // first.
    for (int y = bmp.deviceHeight() - 1; y >= 0; --y) {
        const std::uint8_t* row = bmp.scanLine(y);
        b.insert(b.end(), row, row + bmp.stride());
        // Zero bytes fill the row up to rowBytes, three of them for a stride of 9.
        b.insert(b.end(), rowBytes - bmp.stride(), 0);
    }
    return b;
}

}  // namespace plat
