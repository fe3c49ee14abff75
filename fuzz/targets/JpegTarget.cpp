// JPEG through our wrapper: a picture that decodes is not empty; bad data gives false and
// an empty bitmap.
#include "FuzzTargets.h"
#include "fixtures/JpegEncoder.h"
#include "platform/ui/Bitmap.h"
#include "platform/Resources.h"

namespace fuzz {

void jpegRun(Input data) {
    plat::Bitmap picture;
    if (plat::decodeJpeg(data, picture))
        FUZZ_CHECK(!picture.empty());
    else
        FUZZ_CHECK(picture.empty());
}

namespace {

Bytes encode(int width, int height, int components, pictures::JpegOptions o) {
    return pictures::encodeJpeg(width, height, components, [](int y, std::vector<JSAMPLE>& row) {
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = JSAMPLE(i * 13 + std::size_t(y) * 31);
    }, o);
}

}  // namespace

std::vector<Bytes> jpegSeeds() {
    std::vector<Bytes> seeds = {
        encode(8, 8, 3, {80, false, 0, 2}),  encode(17, 13, 3, {80, false, 0, 1}), encode(19, 9, 1, {}),
        encode(16, 16, 3, {60, true, 0, 2}), encode(24, 20, 3, {90, false, 1, 2}), encode(3, 30, 1, {70, true, 2, 1}),
    };
    const auto quest = plat::ResourceTable::builtIn().open("JPG", "QUEST");
    seeds.emplace_back(quest.begin(), quest.end());
    return seeds;
}

}  // namespace fuzz
