#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Resources.h"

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
