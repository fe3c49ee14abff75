// BMP files of every depth: a picture that reads is within the size limits, and our own
// 24-bit file of it reads back as the same picture.
#include "FuzzTargets.h"
#include "platform/ui/Bitmap.h"
#include "platform/formats/LittleEndian.h"
#include "platform/Resources.h"

namespace fuzz {

void bmpRun(Input data) {
    plat::Bitmap picture;
    if (!plat::readBmp(data, picture)) {
        FUZZ_CHECK(picture.empty());
        return;
    }
    FUZZ_CHECK(picture.width() > 0 && picture.height() > 0);
    FUZZ_CHECK(picture.width() <= 32768 && picture.height() <= 32768);
    plat::Bitmap again;
    FUZZ_CHECK(plat::readBmp(plat::writeBmp24(picture), again));
    FUZZ_CHECK(again == picture);
}

namespace {

// A file with a Windows (40-byte) or OS/2 (12-byte) header, a palette of `colors` entries
// and rows of patterned pixels.
Bytes bmpFile(int width, int height, int bpp, int colors, bool os2) {
    const std::uint32_t infoSize = os2 ? 12 : 40, entry = os2 ? 3 : 4;
    const std::uint32_t offBits = 14 + infoSize + std::uint32_t(colors) * entry;
    const std::uint32_t rowBytes = (std::uint32_t(width) * std::uint32_t(bpp) + 31) / 32 * 4;
    const std::uint32_t rows = std::uint32_t(height < 0 ? -height : height);
    Bytes b{'B', 'M'};
    plat::putU32(b, offBits + rowBytes * rows);
    plat::putU32(b, 0);
    plat::putU32(b, offBits);
    plat::putU32(b, infoSize);
    if (os2) {
        for (int v : {width, height, 1, bpp}) plat::putU16(b, std::uint32_t(v));
    } else {
        plat::putU32(b, std::uint32_t(width));
        plat::putU32(b, std::uint32_t(height));
        plat::putU16(b, 1);
        plat::putU16(b, std::uint32_t(bpp));
        for (std::uint32_t v : {0u, rowBytes * rows, 2835u, 2835u, std::uint32_t(colors), 0u}) plat::putU32(b, v);
    }
    for (int i = 0; i < colors; ++i) {
        for (int c : {i * 40, 255 - i * 16, i * 7}) b.push_back(std::uint8_t(c));
        if (!os2) b.push_back(0);
    }
    for (std::uint32_t i = 0; i < rowBytes * rows; ++i) b.push_back(std::uint8_t(i * 29 + i / 7));
    return b;
}

}  // namespace

std::vector<Bytes> bmpSeeds() {
    std::vector<Bytes> seeds = {
        bmpFile(5, 3, 1, 2, false),  bmpFile(9, -2, 1, 0, false), bmpFile(7, 4, 4, 16, false),
        bmpFile(3, 3, 4, 3, false),  bmpFile(6, 5, 8, 256, false), bmpFile(4, -3, 8, 5, false),
        bmpFile(5, 2, 24, 0, false), bmpFile(3, -2, 24, 0, false), bmpFile(3, 3, 32, 0, false),
        bmpFile(6, 2, 1, 2, true),   bmpFile(5, 3, 4, 16, true),   bmpFile(2, 2, 8, 4, true),
        bmpFile(4, 4, 24, 0, true),
    };
    for (const auto& r : plat::ResourceTable::builtIn().entries())
        if (r.type == "BMP" && r.data.size() < 4096) seeds.emplace_back(r.data.begin(), r.data.end());
    return seeds;
}

}  // namespace fuzz
