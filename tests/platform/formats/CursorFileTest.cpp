#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formats/CursorFile.h"
#include "platform/Resources.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A cursor file of one size x size image with masks given as stored: bottom row first,
// each row padded to four bytes.
Bytes cursorFile(int size, int hotX, int hotY, const Bytes& xorMask, const Bytes& andMask) {
    Bytes b;
    put(b, 0, 2);
    put(b, 2, 2);
    put(b, 1, 2);
    b.insert(b.end(), {std::uint8_t(size), std::uint8_t(size), 2, 0});
    put(b, std::uint32_t(hotX), 2);
    put(b, std::uint32_t(hotY), 2);
    put(b, std::uint32_t(40 + 8 + xorMask.size() + andMask.size()), 4);
    put(b, 22, 4);
    put(b, 40, 4);
    put(b, std::uint32_t(size), 4);
    put(b, std::uint32_t(2 * size), 4);
    put(b, 1, 2);
    put(b, 1, 2);
    b.insert(b.end(), 24, 0);
    b.insert(b.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    b.insert(b.end(), xorMask.begin(), xorMask.end());
    b.insert(b.end(), andMask.begin(), andMask.end());
    return b;
}

// A 32 x 32 cursor whose XOR mask has only the top left pixel set and whose AND mask
// has every pixel set but the bottom right one and the one at (9, 1).
Bytes cursorFile(int hotX, int hotY) {
    Bytes xorMask(128, 0), andMask(128, 0xFF);
    xorMask[31 * 4] = 0x80;     // stored last: the top row
    andMask[3] = 0xFE;          // stored first: the bottom row, last pixel
    andMask[30 * 4 + 1] = 0xBF; // second row from the top, x = 9
    return cursorFile(32, hotX, hotY, xorMask, andMask);
}

}  // namespace

TEST(ReadCursor, MasksTopRowFirstAndHotSpot) {
    plat::CursorImage c;
    ASSERT_TRUE(plat::readCursor(cursorFile(4, 31), c));
    EXPECT_EQ(c.width, 32);
    EXPECT_EQ(c.height, 32);
    EXPECT_EQ(c.hotX, 4);
    EXPECT_EQ(c.hotY, 31);
    ASSERT_EQ(c.xorMask.size(), 1024u);
    ASSERT_EQ(c.andMask.size(), 1024u);
    for (int i = 0; i < 1024; ++i) {
        EXPECT_EQ(c.xorMask[i], i == 0) << i;
        EXPECT_EQ(c.andMask[i], i != 1023 && i != 32 + 9) << i;
    }
}

TEST(ReadCursor, RejectsOtherFiles) {
    const std::vector<std::uint8_t> good = cursorFile(0, 0);
    std::vector<std::uint8_t> icon = good;
    icon[2] = 1;
    std::vector<std::uint8_t> colour = good;
    colour[22 + 14] = 4;
    for (const auto& file : {std::vector<std::uint8_t>{}, icon, colour,
                             std::vector<std::uint8_t>(good.begin(), good.end() - 1)}) {
        plat::CursorImage c;
        EXPECT_FALSE(plat::readCursor(file, c));
    }
}

TEST(ReadCursor, BuiltInCursorsAndTheirHotSpots) {
    const std::vector<std::pair<int, int>> hotSpots = {{8, 8}, {0, 0}, {0, 0}, {4, 31},
                                                       {4, 31}, {3, 3}, {3, 3}, {15, 15}};
    for (int i = 1; i <= 8; ++i) {
        const std::string name = "cr" + std::to_string(i);
        plat::CursorImage c;
        ASSERT_TRUE(plat::readCursor(plat::ResourceTable::builtIn().open("CURSOR", name), c)) << name;
        EXPECT_EQ(c.width, 32) << name;
        EXPECT_EQ(c.height, 32) << name;
        EXPECT_EQ(std::pair(c.hotX, c.hotY), hotSpots[std::size_t(i - 1)]) << name;
    }
}

TEST(ReadCursor, NarrowRowsSkipTheirPadding) {
    // 16 x 16: two bytes of mask and two of padding a row. Every padding byte is set, so
    // reading it as mask would show up in the next row.
    Bytes xorMask, andMask;
    for (int row = 0; row < 16; ++row) {
        xorMask.insert(xorMask.end(), {0, row == 15 ? std::uint8_t(0x01) : std::uint8_t(0), 0xFF, 0xFF});
        andMask.insert(andMask.end(), {row == 0 ? std::uint8_t(0x80) : std::uint8_t(0), 0, 0xFF, 0xFF});
    }
    plat::CursorImage c;
    ASSERT_TRUE(plat::readCursor(cursorFile(16, 1, 2, xorMask, andMask), c));
    ASSERT_EQ(c.width, 16);
    ASSERT_EQ(c.height, 16);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(c.xorMask[std::size_t(i)], i == 15) << i;         // top row, last pixel
        EXPECT_EQ(c.andMask[std::size_t(i)], i == 15 * 16) << i;    // bottom row, first pixel
    }
}

TEST(ReadCursor, FieldsThatPointOutsideTheFileAreRefused) {
    const Bytes good = cursorFile(0, 0);
    const auto with = [&good](std::size_t at, std::uint32_t value) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
        return b;
    };
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"image past the end", with(18, std::uint32_t(good.size()))},
        {"image offset wraps", with(18, 0xFFFFFFFFu)},
        {"header larger than the file", with(22, 0x7FFFFFFFu)},
        {"header shorter than its fields", with(22, 39)},
        {"no width", with(22 + 4, 0)},
        {"negative height", with(22 + 8, 0xFFFFFFC0u)},
        {"wider than 256", with(22 + 4, 512)},
        {"directory cut", Bytes(good.begin(), good.begin() + 21)},
    };
    for (const auto& [name, file] : cases) {
        plat::CursorImage c;
        c.width = 7;
        EXPECT_FALSE(plat::readCursor(file, c)) << name;
        EXPECT_EQ(c.width, 7) << name;  // left as it was
    }
}
