/*
 * Checks how ResourceTable looks up embedded data by type and name, and how it gives the memory
 * pages of that data back to the system. The lookup tests use a small table over static arrays and
 * compare addresses, which shows that an entry points at the original bytes. The page tests count
 * resident pages of the built-in resources before and after a release, then compare the contents
 * with copies taken earlier.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/ui/Bitmap.h"
#include "platform/PicturePrefetch.h"
#include "platform/Resources.h"
#include "fixtures/PageMap.h"

using plat::ResourceTable;

namespace {

const std::uint8_t cardText[] = {'a'};
const std::uint8_t basePicture[] = {'b'};

// Returned by value; the entries refer to the static arrays above, which outlive each table made
// here.
ResourceTable table() {
    return ResourceTable({{"TXT", "CARDT", cardText}, {"JPG", "BASE", basePicture}, {"JPG", "C000", basePicture}});
}

const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));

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

// CARDT exists under TXT only, CARD and C00 are prefixes of real names, and CARDTX is one letter
// too long, so neither a prefix match nor a lookup by name alone would pass.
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
        EXPECT_EQ(std::string(e.what()), "プログラムの中に TXT のデータ「Nope」が見つかりません。\nプログラムを入れ直してください。");
    }
}

// Bytes once read leave the process with their neighbours, whether a picture's decode or the
// end of start-up lets them go, and read the same when touched again.
TEST(ResourceTable, ReleasedPagesLeaveTheProcessAndReadTheSameAgain) {
    const ResourceTable& builtIn = ResourceTable::builtIn();
    const std::span<const std::uint8_t> base = builtIn.open("JPG", "BASE"), mascot = builtIn.open("JPG", "MASCOT");
    // Copying touches each byte, which brings the pages into memory for the count below and keeps
    // the contents for comparison after the release.
    const std::vector<std::uint8_t> baseBytes(base.begin(), base.end()), mascotBytes(mascot.begin(), mascot.end());
    ASSERT_EQ(mappedPages(base), pagesUnder(base)) << "reading brought them in";

    builtIn.releasePages();
    EXPECT_EQ(mappedPages(base), 0u);
    EXPECT_EQ(mappedPages(mascot), 0u);
    // This comparison faults the released pages in again.
    EXPECT_TRUE(std::equal(base.begin(), base.end(), baseBytes.begin()));

    plat::Bitmap picture;
    ASSERT_TRUE(plat::readPicture(builtIn, {"JPG", "Mascot"}, picture));
    EXPECT_EQ(picture.width(), 936);
    EXPECT_EQ(mappedPages(mascot), 0u) << "a decoded picture lets its bytes go";
    EXPECT_TRUE(std::equal(mascot.begin(), mascot.end(), mascotBytes.begin()));
}

// Bytes that are not the program file's, a test's say, are the table's owner's to keep.
TEST(ResourceTable, BytesOfItsOwnerAreLeftAsTheyAre) {
    // Three pages' worth of bytes covers at least two whole pages wherever the vector starts. If
    // those were dropped like pages of the program file, they would come back as zeros and the
    // count would fall short.
    const std::vector<std::uint8_t> bytes(3 * page, 0x5A);
    const ResourceTable t({{"JPG", "BASE", bytes}});
    t.releasePages();
    EXPECT_EQ(std::size_t(std::count(bytes.begin(), bytes.end(), 0x5A)), bytes.size());
}
