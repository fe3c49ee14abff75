/*
 * Decodes the first image of a cursor file into separate AND and XOR masks with one entry per
 * pixel. Offsets and sizes are checked before the masks are read, and the result is built in a
 * local image, so a failed read leaves the caller's image as it was.
 */
#include "platform/formats/CursorFile.h"

#include "platform/formats/LittleEndian.h"

namespace plat {

bool readCursor(std::span<const std::uint8_t> f, CursorImage& out) {
    // ICONDIR (type 2: cursor), then the first ICONDIRENTRY, whose planes and
    // bit-count fields hold the hot spot.
    if (f.size() < 6 + 16 || u16(f, 0) != 0 || u16(f, 2) != 2 || u16(f, 4) < 1) return false;
    const int hotX = int(u16(f, 10)), hotY = int(u16(f, 12));
    const std::size_t at = u32(f, 18);
    // Room for the smallest header and the two palette entries, which are skipped without being
    // read.
    if (at > f.size() || f.size() - at < 40 + 8) return false;

    const std::uint32_t headerSize = u32(f, at);
    const int width = int(std::int32_t(u32(f, at + 4)));
    const int height = int(std::int32_t(u32(f, at + 8))) / 2;  // XOR and AND masks stacked
    if (headerSize < 40 || u16(f, at + 14) != 1 || width <= 0 || height <= 0 || width > 256 || height > 256)
        return false;
    // Each mask row is padded to four bytes: width 32 takes 4 bytes, width 33 takes 8.
    const std::size_t rowBytes = (std::size_t(width) + 31) / 32 * 4;
    const std::size_t xorAt = at + headerSize + 2 * 4;
    // The AND mask follows the XOR mask directly and has the same size, hence the factor 2 in the
    // check below.
    const std::size_t andAt = xorAt + rowBytes * std::size_t(height);
    if (xorAt > f.size() || f.size() - xorAt < 2 * rowBytes * std::size_t(height)) return false;

    CursorImage c;
    c.width = width;
    c.height = height;
    c.hotX = hotX;
    c.hotY = hotY;
    c.andMask.resize(std::size_t(width) * std::size_t(height));
    c.xorMask.resize(c.andMask.size());
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom first; the output starts at the top.
        const std::size_t row = rowBytes * std::size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            // The highest bit of a byte is its leftmost pixel.
            const int bit = 7 - x % 8;
            c.xorMask[i] = (f[xorAt + row + std::size_t(x / 8)] >> bit) & 1;
            c.andMask[i] = (f[andAt + row + std::size_t(x / 8)] >> bit) & 1;
        }
    }
    out = std::move(c);
    return true;
}

}  // namespace plat
