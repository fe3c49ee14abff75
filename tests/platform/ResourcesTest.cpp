#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/Services.h"

using plat::ResourceTable;

namespace {

const std::uint8_t cardText[] = {'a'};
const std::uint8_t basePicture[] = {'b'};

ResourceTable table() {
    return ResourceTable({{"TXT", "CARDT", cardText}, {"JPG", "BASE", basePicture}, {"JPG", "C000", basePicture}});
}

}  // namespace

TEST(ResourceTable, FindsWithoutRegardToCase) {
    const ResourceTable t = table();
    for (auto [type, name] : {std::pair{"TXT", "CARDT"}, {"txt", "CardT"}, {"Txt", "cardt"}}) {
        const plat::ResourceEntry* e = t.find(type, name);
        ASSERT_NE(e, nullptr) << type << " " << name;
        EXPECT_EQ(e->data.data(), cardText);
    }
    EXPECT_EQ(t.open("jpg", "Base").data(), basePicture);
}

TEST(ResourceTable, TypeAndWholeNameMustMatch) {
    const ResourceTable t = table();
    EXPECT_EQ(t.find("JPG", "CARDT"), nullptr);
    EXPECT_EQ(t.find("TXT", "CARD"), nullptr);
    EXPECT_EQ(t.find("TXT", "CARDTX"), nullptr);
    EXPECT_EQ(t.find("JPG", "C00"), nullptr);
}

TEST(ResourceTable, OpeningAMissingResourceRaises) {
    try {
        table().open("TXT", "Nope");
        FAIL();
    } catch (const plat::EResNotFound& e) {
        EXPECT_EQ(std::string(e.what()), "Resource Nope of type TXT not found");
    }
}

namespace {

void put(std::vector<std::uint8_t>& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

// A 32 x 32 cursor whose XOR mask has only the top left pixel set and whose AND mask
// has every pixel set but the bottom right one and the one at (9, 1).
std::vector<std::uint8_t> cursorFile(int hotX, int hotY) {
    std::vector<std::uint8_t> b;
    put(b, 0, 2);
    put(b, 2, 2);
    put(b, 1, 2);
    b.insert(b.end(), {32, 32, 2, 0});
    put(b, std::uint32_t(hotX), 2);
    put(b, std::uint32_t(hotY), 2);
    put(b, 40 + 8 + 2 * 128, 4);
    put(b, 22, 4);
    put(b, 40, 4);
    put(b, 32, 4);
    put(b, 64, 4);
    put(b, 1, 2);
    put(b, 1, 2);
    b.insert(b.end(), 24, 0);
    b.insert(b.end(), {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0});
    std::vector<std::uint8_t> xorMask(128, 0), andMask(128, 0xFF);
    xorMask[31 * 4] = 0x80;     // stored last: the top row
    andMask[3] = 0xFE;          // stored first: the bottom row, last pixel
    andMask[30 * 4 + 1] = 0xBF; // second row from the top, x = 9
    b.insert(b.end(), xorMask.begin(), xorMask.end());
    b.insert(b.end(), andMask.begin(), andMask.end());
    return b;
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
        ASSERT_TRUE(plat::readCursor(ResourceTable::builtIn().open("CURSOR", name), c)) << name;
        EXPECT_EQ(c.width, 32) << name;
        EXPECT_EQ(c.height, 32) << name;
        EXPECT_EQ(std::pair(c.hotX, c.hotY), hotSpots[std::size_t(i - 1)]) << name;
    }
}
