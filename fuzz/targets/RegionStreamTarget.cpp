// The region stream reader over any bytes: it either reads a region of real rectangles or
// raises its error and keeps the region it had.
#include <sstream>

#include "FuzzTargets.h"
#include "app/RegionU.h"
#include "platform/formats/LittleEndian.h"

namespace fuzz {

void regionStreamRun(Input data) {
    TRegion region;
    plat::Bitmap mark(2, 1);
    mark.setPixel(1, 0, 0xFFFFFF);
    region.makeRgnFromBitmap(mark, 0xFFFFFF);
    const RegionRects before = region.Handle();

    std::istringstream stream(std::string(data.begin(), data.end()));
    try {
        region.LoadFromStream(stream);
    } catch (const ERgnError&) {
        FUZZ_CHECK(region.Handle() == before);
        return;
    }
    FUZZ_CHECK(data.size() >= 32);
    FUZZ_CHECK(region.Handle().size() <= plat::u32(data, 8));
    for (const plat::Rect& r : region.Handle()) FUZZ_CHECK(r.w > 0 && r.h > 0);
}

std::vector<Bytes> regionStreamSeeds() {
    plat::Bitmap picture(9, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) picture.setPixel(x, y, (x * y + x / 3) % 3 ? 0 : 0xFFFFFF);
    Bytes negative = RegionStreamFromBitmap(plat::Bitmap(1, 1), 0xFFFFFF);
    for (std::uint32_t v : {0xFFFFFFF0u, 0xFFFFFFF0u, 0x7FFFFFFFu, 5u}) plat::putU32(negative, v);
    negative[8] = 1;
    return {RegionStreamFromBitmap(picture, 0xFFFFFF), RegionStreamFromBitmap(picture, 0), negative};
}

}  // namespace fuzz
