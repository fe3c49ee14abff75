/*
 * Checks how loaded bytes are split into lines and how text converts between Shift-JIS and UTF-8.
 * The StringList tests pass their text through load and copy the result out with lines, so that it
 * can be compared with a plain vector. The conversion tests run each pair in both directions, then
 * try input that has no counterpart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/formats/ShiftJis.h"
#include "platform/formats/StringList.h"

using plat::StringList;

namespace {

StringList load(std::string_view text) {
    StringList list;
    list.loadFromBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return list;
}

std::vector<std::string> lines(const StringList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.count(); ++i) v.push_back(l[i]);
    return v;
}

}  // namespace

TEST(StringList, SplitsAtEveryKindOfLineEnd) {
    // "\r\n" is one line end but "\n\r" is two, so "a\n\rb" has an empty line in the middle. A
    // line end that closes the text opens no further line: "a\r\nb\r\n" gives two lines, not
    // three.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\x82\xA0\x97\xF6\r\n\x8D\x73", {"\x82\xA0\x97\xF6", "\x8D\x73"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(lines(load(text)), expected) << testing::PrintToString(text);
}

TEST(StringList, LoadingReplacesTheLines) {
    StringList list = load("a\r\nb");
    list.loadFromBytes({});
    EXPECT_EQ(list.count(), 0);
}

TEST(StringList, IndexOutsideRaises) {
    const StringList list = load("a\r\nb");
    // With two lines loaded, 2 is the first index past the end. The message has to carry the
    // refused index itself.
    for (int i : {-1, 2, 100}) {
        try {
            (void)list[i];
            ADD_FAILURE() << i;
        } catch (const plat::EStringListError& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (" + std::to_string(i) + ")");
        }
    }
}

TEST(ShiftJis, RoundTrips) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"Velmoracle 1.0", "Velmoracle 1.0"},
        {"\x82\x67\x82\x6C\x82\x72", "ＨＭＳ"},
        {"\x97\xF6", "恋"},
        {"\x90\xE8\x82\xA2\x8E\xC0\x8D\x73", "占い実行"},
        {"\xB1\xB2", "ｱｲ"},
        {"\\~", "\\~"},
        {"\x87\x40", "①"},
        {"\x81\x60", "～"},
        {"a\r\n\x97\xF6", "a\r\n恋"},
    };
    for (const auto& [sjis, utf8] : cases) {
        EXPECT_EQ(plat::sjisToUtf8(sjis), utf8) << utf8;
        EXPECT_EQ(plat::utf8ToSjis(utf8), sjis) << utf8;
    }
}

TEST(ShiftJis, ReplacesWhatDoesNotConvert) {
    EXPECT_EQ(plat::utf8ToSjis("a😀b"), "a?b");
    // The literal is split because "\xFFb" would be read as one longer hex escape.
    EXPECT_EQ(plat::utf8ToSjis("a\xFF" "b"), "a?b");
    EXPECT_EQ(plat::utf8ToSjis("恋\xE6\x81"), "\x97\xF6?");
    EXPECT_EQ(plat::sjisToUtf8("a\xA0" "b"), "a\uFFFDb");
    // A two-byte code with no counterpart becomes one replacement character, not two, and the 'z'
    // after it is kept.
    EXPECT_EQ(plat::sjisToUtf8("\x85\x40z"), "\uFFFDz");
    EXPECT_EQ(plat::sjisToUtf8("\x97\xF6\x82"), "恋\uFFFD");
}
