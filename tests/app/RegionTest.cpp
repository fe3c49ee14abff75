/*
 * Checks how a picture becomes a region, both as a byte stream and as the rectangles of a TRegion,
 * with one rectangle for each run of opaque pixels in a row. Small pictures written as text cover
 * the runs, streams built by streamOf cover loading and its errors, and the last test compares the
 * program's own mask pixel by pixel. The helpers turn rectangles into edges and bytes into text,
 * so that results can be compared whole.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/Pictures.h"
#include "app/RegionU.h"
#include "platform/formats/LittleEndian.h"
#include "platform/Resources.h"

namespace {

using Edges = std::array<int, 4>;  // left, top, right, bottom

const plat::Color Clear = '.';

// Lays out eight 32-bit header fields, 32 bytes in all, and then 16 bytes of edges per rectangle.
// The defaulted arguments let a test change one header field and keep the others as they should
// be.
std::vector<std::uint8_t> streamOf(int width, int height, const std::vector<Edges>& rects, std::uint32_t type = 1,
                                   std::uint32_t size = 32, std::uint32_t rgnSize = 0) {
    std::vector<std::uint8_t> b;
    for (std::uint32_t v : {size, type, std::uint32_t(rects.size()), rgnSize, 0u, 0u, std::uint32_t(width),
                            std::uint32_t(height)})
        plat::putU32(b, v);
    for (const Edges& r : rects)
        for (int v : r) plat::putU32(b, std::uint32_t(v));
    return b;
}

std::string asText(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

std::vector<Edges> edges(const RegionRects& rects) {
    std::vector<Edges> e;
    // Right and bottom are exclusive: a 1 by 1 rectangle at 2, 1 gives 2, 1, 3, 2.
    for (const plat::Rect& r : rects) e.push_back({r.x, r.y, r.x + r.w, r.y + r.h});
    return e;
}

// Opaque and clear pixels taking turns, starting opaque: one rectangle per opaque pixel.
std::vector<Edges> alternatingRuns(int count) {
    std::vector<Edges> e;
    for (int i = 0; i < count; ++i) e.push_back({2 * i, 0, 2 * i + 1, 1});
    return e;
}

plat::Bitmap alternating(int count) {
    // Two columns per rectangle; the clear one between keeps neighbours from joining into one run.
    plat::Bitmap b(2 * count, 1);
    b.fill(Clear);
    for (int i = 0; i < count; ++i) b.setPixel(2 * i, 0, 'x');
    return b;
}

TRegion loaded(const std::string& bytes) {
    std::istringstream in(bytes);
    TRegion r;
    r.LoadFromStream(in);
    return r;
}

void expectRgnError(const std::function<void()>& call, const char* message) {
    try {
        call();
        // A call that returns without an error is reported here; an exception of another type
        // leaves the helper and fails the test through GoogleTest.
        ADD_FAILURE() << "no error, expected " << message;
    } catch (const ERgnError& e) {
        EXPECT_STREQ(e.what(), message);
    }
}

}  // namespace

TEST(RegionStream, HeaderAndRectanglesAsLaidOut) {
    const std::vector<std::uint8_t> expected = {
        32, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,  // size, type, count, region size
        0,  0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3, 0, 0, 0,  // bounds
        2,  0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0,  // the one pixel at (2, 1)
    };
    EXPECT_EQ(RegionStreamFromBitmap(pictures::fromRows({"....", "..#.", "...."}), Clear), expected);
}

TEST(RegionStream, OneRectanglePerRunInScanOrder) {
    // Runs are not joined across rows, and colours do not matter as long as they differ from
    // Clear: "ab.c" gives one rectangle for a and b together.
    const std::vector<std::pair<std::vector<std::string>, std::vector<Edges>>> cases = {
        {{"....", "...."}, {}},
        {{"#"}, {{0, 0, 1, 1}}},
        {{"..##"}, {{2, 0, 4, 1}}},
        {{"####"}, {{0, 0, 4, 1}}},
        {{"#..#", "##.#"}, {{0, 0, 1, 1}, {3, 0, 4, 1}, {0, 1, 2, 2}, {3, 1, 4, 2}}},
        {{"ab.c", "...."}, {{0, 0, 2, 1}, {3, 0, 4, 1}}},
        {{"...", ".#.", "###"}, {{1, 1, 2, 2}, {0, 2, 3, 3}}},
    };
    for (const auto& [rows, rects] : cases) {
        const plat::Bitmap b = pictures::fromRows(rows);
        EXPECT_EQ(asText(RegionStreamFromBitmap(b, Clear)), asText(streamOf(b.width(), b.height(), rects)))
            << testing::PrintToString(rows);
        TRegion r;
        r.makeRgnFromBitmap(b, Clear);
        EXPECT_EQ(edges(r.Handle()), rects) << testing::PrintToString(rows);
    }
}

TEST(RegionStream, TheTransparentColourIsTheWholeRedGreenBlueValue) {
    const plat::Color red = 0x0000FF;
    plat::Bitmap b(4, 1);
    // Red sits in the low byte. The blue pixel and the one with a single step of green both differ
    // from plain red, so they form the run from 1 to 3.
    b.setPixel(0, 0, red);
    b.setPixel(1, 0, 0xFF0000);
    b.setPixel(2, 0, red | 0x000100);
    b.setPixel(3, 0, red);
    EXPECT_EQ(edges(MakeWindowRegion(b, red).Handle()), (std::vector<Edges>{{1, 0, 3, 1}}));
}

TEST(Region, AnAllTransparentBitmapEmptiesTheRegion) {
    TRegion r;
    r.makeRgnFromBitmap(pictures::fromRows({"#"}), Clear);
    // The region must hold something first, or its emptiness below would prove nothing.
    ASSERT_EQ(r.Handle().size(), 1u);
    r.makeRgnFromBitmap(pictures::fromRows({"..", ".."}), Clear);
    EXPECT_TRUE(r.Handle().empty());
}

TEST(Region, ManyRectanglesAreLoadedInPiecesOfAtMost4000) {
    // Just below, at and just above one piece of 4000, and 8001 for two full pieces and one
    // rectangle more.
    for (int count : {3999, 4000, 4001, 8001}) {
        SCOPED_TRACE(count);
        TRegion r;
        r.makeRgnFromBitmap(alternating(count), Clear);
        EXPECT_EQ(edges(r.Handle()), alternatingRuns(count));

        // The stream is read up to its last rectangle and no further.
        std::istringstream in(asText(streamOf(2 * count, 1, alternatingRuns(count))) + "after");
        TRegion s;
        s.LoadFromStream(in);
        EXPECT_EQ(edges(s.Handle()), alternatingRuns(count));
        std::string rest;
        in >> rest;
        EXPECT_EQ(rest, "after");
    }
}

TEST(Region, AStreamThatCannotBeLoadedKeepsTheOldRegion) {
    const std::vector<Edges> one = {{5, 5, 6, 6}};
    std::string cut4001 = asText(streamOf(8002, 1, alternatingRuns(4001)));
    // Takes off the last rectangle, 16 bytes: the first piece of 4000 is complete and the second
    // is missing, which must still leave the old region in place.
    cut4001.resize(cut4001.size() - 16);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"second piece missing", cut4001},
        {"rectangle cut short", asText(streamOf(4, 4, one)).substr(0, 40)},
        {"header cut short", asText(streamOf(4, 4, {})).substr(0, 20)},
        {"not rectangles", asText(streamOf(4, 4, one, 2))},
        {"header of another size", asText(streamOf(4, 4, one, 1, 40))},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        TRegion r = MakeWindowRegion(pictures::fromRows({"#."}), Clear);
        std::istringstream in(bytes);
        expectRgnError([&] { r.LoadFromStream(in); }, "TRegion.LoadFromStream: Cannot Create Region");
        EXPECT_EQ(edges(r.Handle()), (std::vector<Edges>{{0, 0, 1, 1}}));
    }
}

TEST(Region, TheStreamsRegionSizeAndEmptyRectanglesAreIgnored) {
    // The second rectangle has no width and the third has its right edge left of its left edge;
    // both drop out, while the false region size 12345 changes nothing.
    const std::vector<Edges> rects = {{1, 1, 3, 2}, {4, 0, 4, 1}, {5, 2, 2, 3}, {0, 3, 2, 4}};
    EXPECT_EQ(edges(loaded(asText(streamOf(8, 8, rects, 1, 32, 12345))).Handle()),
              (std::vector<Edges>{{1, 1, 3, 2}, {0, 3, 2, 4}}));
}

TEST(Region, CopyHandleIsTheCallersOwn) {
    TRegion r = MakeWindowRegion(pictures::fromRows({"#.", ".#"}), Clear);
    RegionRects copy = r.CopyHandle();
    EXPECT_EQ(copy, r.Handle());
    // Emptying the copy shows whether it shares its storage with the region.
    copy.clear();
    EXPECT_EQ(r.Handle().size(), 2u);
}

TEST(Region, OnlyBitmapsOf24BitsAreTaken) {
    // The program's mask as it is stored, one bit per pixel, and a small picture at 32 bits.
    const auto file = plat::ResourceTable::builtIn().open("BMP", "BaseMsk");
    // Rows are padded to 32 bits: (737 + 31) / 32 * 4 = 96 bytes. A BMP file keeps the offset of
    // its pixels at byte 10.
    const PixelRows maskBits(737, 584, 1, (737 + 31) / 32 * 4, file.data() + plat::u32(file, 10));
    const std::vector<std::uint8_t> quad = {0, 0, 0, 0, 255, 255, 255, 0};
    const PixelRows quadBits(2, 1, 32, 8, quad.data());
    for (const PixelRows& rows : {maskBits, quadBits}) {
        TRegion r = MakeWindowRegion(pictures::fromRows({".#"}), Clear);
        expectRgnError([&] { r.makeRgnFromBitmap(rows, 0); }, "TRegion.makeRgnFromBitmap Failed");
        EXPECT_EQ(edges(r.Handle()), (std::vector<Edges>{{1, 0, 2, 1}}));
        expectRgnError([&] { RegionStreamFromBitmap(rows, 0); }, "TRegion.makeRgnFromBitmap Failed");
    }
}

TEST(Region, TheWindowRegionIsTheWhiteOfTheProgramsMask) {
    plat::Bitmap mask;
    ASSERT_TRUE(plat::readBmp(plat::ResourceTable::builtIn().open("BMP", "BaseMsk"), mask));
    ASSERT_EQ(mask.width(), 737);
    ASSERT_EQ(mask.height(), 584);
    const RegionRects rects = MakeWindowRegion(mask, 0).Handle();

    // Counts instead of flags, so that a pixel covered twice is as wrong as one missed.
    std::vector<int> cover(std::size_t(mask.width() * mask.height()), 0);
    const plat::Rect* last = nullptr;
    for (const plat::Rect& r : rects) {
        ASSERT_EQ(r.h, 1);
        ASSERT_GT(r.w, 0);
        // Scan order, and a run is never split in two.
        if (last) {
            // Strictly greater, as a run beginning where the last one ended would be one run split
            // in two.
            ASSERT_TRUE(r.y > last->y || r.x > last->x + last->w) << r.x << "," << r.y;
        }
        last = &r;
        for (int x = r.x; x < r.x + r.w; ++x) ++cover[std::size_t(r.y * mask.width() + x)];
    }
    // One total instead of a check per pixel keeps a failure from printing up to 430408 messages.
    int wrong = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            wrong += cover[std::size_t(y * mask.width() + x)] != (mask.pixel(x, y) == 0xFFFFFF ? 1 : 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(rects.empty());
}
