/*
 * Checks pictures decoded ahead of their use on small images held in memory. Each test builds a
 * ResourceTable over encoded bytes, names pictures to a PicturePrefetch through its constructor or
 * readAhead, and collects them with take. An empty optional from take means that nothing is held
 * under that name, while true or false is the outcome of the decode. The byte vectors are declared
 * before the table and the prefetch, so they outlive both.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fixtures/JpegEncoder.h"
#include "platform/ui/Bitmap.h"
#include "platform/PicturePrefetch.h"
#include "platform/Resources.h"

using plat::Bitmap;

namespace {

// Sample x of row y is (7x + 13y) mod 256, so sample 5 of row 2 is 35 + 26 = 61. Neighbours
// differ, and a shifted row or column would show in a pixel comparison.
std::vector<std::uint8_t> greyJpeg(int w, int h) {
    return pictures::encodeJpeg(w, h, 3, [](int y, std::vector<JSAMPLE>& row) {
        for (std::size_t x = 0; x < row.size(); ++x) row[x] = JSAMPLE((x * 7 + std::size_t(y) * 13) & 0xFF);
    });
}

}  // namespace

// A picture decoded ahead is handed over once with what a decode at that point would give:
// the picture, a failed decode, or the missing resource's error.
TEST(PicturePrefetch, HandsOverWhatADecodeWouldGive) {
    const std::vector<std::uint8_t> good = greyJpeg(9, 7);
    // Forty bytes cannot hold even one 64-entry quantisation table, so this decode has to fail.
    const std::vector<std::uint8_t> broken(good.begin(), good.begin() + 40);
    Bitmap twoPixels(2, 1);
    twoPixels.setPixel(1, 0, 0x0000FF);
    const std::vector<std::uint8_t> bmp = plat::writeBmp24(twoPixels);
    const plat::ResourceTable table({{"JPG", "GOOD", good}, {"JPG", "BROKEN", broken}, {"BMP", "GOOD", bmp}});
    constexpr plat::ResourceName names[] = {{"JPG", "Good"}, {"JPG", "Broken"}, {"JPG", "Missing"}, {"BMP", "Good"}};
    plat::PicturePrefetch prefetch(table, names);

    // The 3 by 3 start size shows that take replaces what the caller's bitmap held.
    Bitmap expected, got(3, 3);
    ASSERT_TRUE(plat::decodeJpeg(good, expected));
    EXPECT_EQ(prefetch.take({"JPG", "Good"}, got), std::optional<bool>(true));
    ASSERT_EQ(got.width(), expected.width());
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) ASSERT_EQ(got.pixel(x, y), expected.pixel(x, y));

    Bitmap failed(3, 3);
    EXPECT_EQ(prefetch.take({"JPG", "Broken"}, failed), std::optional<bool>(false));
    EXPECT_EQ(failed.width(), 0) << "a failed decode leaves an empty bitmap";

    // The error comes out of take, not out of the constructor that was given the name, and the
    // caller's bitmap keeps its size.
    Bitmap untouched(3, 3);
    EXPECT_THROW(prefetch.take({"JPG", "Missing"}, untouched), plat::EResNotFound);
    EXPECT_EQ(untouched.width(), 3);

    Bitmap read;
    EXPECT_EQ(prefetch.take({"BMP", "Good"}, read), std::optional<bool>(true)) << "the same name, another type";
    EXPECT_EQ(read.width(), 2);
    EXPECT_EQ(read.pixel(1, 0), 0x0000FFu);

    EXPECT_EQ(prefetch.take({"JPG", "Good"}, got), std::nullopt) << "handed over once";
    EXPECT_EQ(prefetch.take({"JPG", "Other"}, got), std::nullopt);
}

// Pictures asked for later come from the same worker; of those, only the last one asked for
// is kept waiting for its take.
TEST(PicturePrefetch, ReadsAheadTheLastPictureAskedFor) {
    const std::vector<std::uint8_t> small = greyJpeg(5, 4), large = greyJpeg(12, 9);
    const plat::ResourceTable table({{"JPG", "SMALL", small}, {"JPG", "LARGE", large}});
    plat::PicturePrefetch prefetch(table, {});
    Bitmap got;
    EXPECT_EQ(prefetch.take({"JPG", "Small"}, got), std::nullopt) << "nothing asked for yet";

    prefetch.readAhead({"JPG", "small"});
    ASSERT_EQ(prefetch.take({"JPG", "SMALL"}, got), std::optional<bool>(true)) << "names regardless of case";
    EXPECT_EQ(got.width(), 5);

    prefetch.readAhead({"JPG", "Small"});
    prefetch.readAhead({"JPG", "Small"});
    // Large displaces Small, and the repeated request above leaves no second copy behind.
    prefetch.readAhead({"JPG", "Large"});
    EXPECT_EQ(prefetch.take({"JPG", "Small"}, got), std::nullopt) << "dropped when another was asked for";
    ASSERT_EQ(prefetch.take({"JPG", "Large"}, got), std::optional<bool>(true));
    EXPECT_EQ(got.width(), 12);

    // readAhead itself does not throw; the error waits for the take.
    prefetch.readAhead({"JPG", "Missing"});
    EXPECT_THROW(prefetch.take({"JPG", "Missing"}, got), plat::EResNotFound);
}
