// The window region from a mask picture covers exactly the pixels that are not the
// transparent colour, each once, and nothing outside the picture.
#include <algorithm>

#include "FuzzTargets.h"
#include "app/RegionU.h"

namespace fuzz {

namespace {

// Colours one channel away from the transparent one, so that only an exact match is left out.
plat::Color shade(plat::Color transparent, std::uint8_t index) {
    switch (index % 4) {
    case 0: return transparent;
    case 1: return transparent ^ 0x000001;
    case 2: return transparent ^ 0x000100;
    default: return transparent ^ 0x010000;
    }
}

// Input: width, three bytes of the transparent colour, how often the rows repeat, then one
// byte per pixel.
plat::Bitmap pictureOf(Input data, plat::Color& transparent) {
    if (data.size() < 5) return {};
    const int width = 1 + data[0] % 64;
    transparent = plat::Color(data[1]) | plat::Color(data[2]) << 8 | plat::Color(data[3]) << 16;
    const int repeat = 1 + data[4] % 16;
    const Input pixels = data.subspan(5);
    const int rows = int(pixels.size()) / width;
    plat::Bitmap b(width, rows * repeat);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < width; ++x)
            b.setPixel(x, y, shade(transparent, pixels[std::size_t((y % rows) * width + x)]));
    return b;
}

}  // namespace

void regionRun(Input data) {
    plat::Color transparent = 0;
    const plat::Bitmap picture = pictureOf(data, transparent);
    const TRegion region = MakeWindowRegion(picture, transparent);
    std::vector<int> covered(std::size_t(picture.width()) * std::size_t(picture.height()));
    for (const plat::Rect& r : region.Handle()) {
        FUZZ_CHECK(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0);
        FUZZ_CHECK(r.x + r.w <= picture.width() && r.y + r.h <= picture.height());
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) ++covered[std::size_t(y * picture.width() + x)];
    }
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            FUZZ_CHECK(covered[std::size_t(y * picture.width() + x)] == (picture.pixel(x, y) != transparent ? 1 : 0));
}

std::vector<Bytes> regionSeeds() {
    std::vector<Bytes> seeds = {
        {3, 0xFF, 0x00, 0xFF, 0, 0, 1, 0, 1, 1, 1, 0, 2, 3},
        {7, 0, 0, 0, 63, 1, 1, 0, 0, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2},
        {1, 0x12, 0x34, 0x56, 3, 1, 0, 1, 1, 0},
    };
    Bytes wide = {63, 0xFF, 0xFF, 0xFF, 63};  // enough runs for more than one piece of the stream
    for (int i = 0; i < 64 * 8; ++i) wide.push_back(std::uint8_t(i % 2 + i / 64));
    seeds.push_back(wide);
    return seeds;
}

}  // namespace fuzz
