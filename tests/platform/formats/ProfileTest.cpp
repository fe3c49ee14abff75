/*
 * Checks plat::Profile in memory, with no file involved: load parses bytes, text gives back what
 * would be stored, and withValue wraps one value as key V of the usual section. Most tests run a
 * table of inputs through one reader or writer and compare the result. Defaults such as 99 or "-"
 * are chosen to differ from the values expected of good input, so a fallback shows. Round trips
 * parse the output of text into a new Profile instead of asking the one that was written to.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/formats/Profile.h"
#include "platform/desktop/SystemServices.h"

using plat::Profile;

namespace {

const char* const S = "Quorix.ini";
const std::string Wish = "\x96\xBE\x93\xFA\x82\xCD\x90\xB0\x82\xEA";  // 明日は晴れ in Shift-JIS

Profile load(std::string_view text) {
    Profile p;
    p.loadFromBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    return p;
}

std::string text(const Profile& p) {
    const auto b = p.toBytes();
    return {b.begin(), b.end()};
}

Profile withValue(std::string_view value) { return load("[Quorix.ini]\r\nV=" + std::string(value) + "\r\n"); }

}  // namespace

// Names match without regard to ASCII case, blanks around them are dropped, and the first match
// wins. Sections of the same name are searched in turn: A is found in the first [Quorix.ini] as 1,
// B only in the second as 2. One pair of matching quotes is taken off a value, so inner blanks
// survive, while an unmatched or lone quote stays. CR, LF or any mix of them ends a line.
TEST(Profile, FindsKeysByTheRulesOfProfileFiles) {
    struct Case {
        std::string file, section, key;
        // nullopt means the key was not found, which differs from the empty string that "Wish="
        // gives.
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"[Quorix.ini]\r\nCardNum=3\r\n", S, "CardNum", "3"},
        {"[QUORIX.INI]\r\ncardnum=3\r\n", S, "CardNum", "3"},
        {"[Quorix.ini]\r\nCardOk=1010\r\n", S, "CardOK", "1010"},
        {"[Other]\r\nCardNum=3\r\n", S, "CardNum", std::nullopt},
        {"CardNum=3\r\n[Quorix.ini]\r\n", S, "CardNum", std::nullopt},
        {"[Quorix.ini]\r\n[Other]\r\nCardNum=3\r\n", S, "CardNum", std::nullopt},
        {"[Quorix.ini]\r\nCardNum=1\r\ncardnum=2\r\n", S, "CardNum", "1"},
        {"[Quorix.ini]\r\nA=1\r\n[Other]\r\nB=0\r\n[quorix.ini]\r\nB=2\r\nA=3\r\n", S, "A", "1"},
        {"[Quorix.ini]\r\nA=1\r\n[Other]\r\nB=0\r\n[quorix.ini]\r\nB=2\r\nA=3\r\n", S, "B", "2"},
        {"  [ Quorix.ini ]  \r\n\t CardNum \t=  3 \t\r\n", S, "CardNum", "3"},
        {"[Quorix.ini]\r\n;CardNum=3\r\n", S, "CardNum", std::nullopt},
        {"[Quorix.ini]\r\nCardNum\r\n", S, "CardNum", std::nullopt},
        {"[Quorix.ini\r\nCardNum=3\r\n", S, "CardNum", std::nullopt},
        {"[Quorix.ini]\r\nWish=a=b\r\n", S, "Wish", "a=b"},
        {"[Quorix.ini]\r\nWish=\r\n", S, "Wish", ""},
        {"[Quorix.ini]\r\nWish=\"  a  \"\r\n", S, "Wish", "  a  "},
        {"[Quorix.ini]\r\nWish='b'\r\n", S, "Wish", "b"},
        {"[Quorix.ini]\r\nWish=\"b'\r\n", S, "Wish", "\"b'"},
        {"[Quorix.ini]\r\nWish=\"\r\n", S, "Wish", "\""},
        {"[Quorix.ini]\rA=1\rB=2", S, "B", "2"},
        {"[Quorix.ini]\nA=1\nB=2\n", S, "B", "2"},
        {"[Quorix.ini]\r\nA=1\nB=2\r", S, "B", "2"},
        {"[Quorix.ini]\n\rA=1\r\r\nB=2", S, "B", "2"},
        {"[Quorix.ini]\r\nWish=" + Wish + "\r\n", S, "Wish", Wish},
        // A second byte that is "]" or a letter belongs to its character.
        {"[\x83\x5D]\r\nA=1\r\n", "\x83\x5D", "A", "1"},
        {"[\x83\x41]\r\nA=1\r\n", "\x83\x61", "A", std::nullopt},
        {"[Quorix.ini]\r\n\x83\x41=1\r\n", S, "\x83\x61", std::nullopt},
        {"[Quorix.ini]\r\n\x83\x41=1\r\n", S, "\x83\x41", "1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(load(c.file).value(c.section, c.key), c.expected) << testing::PrintToString(c.file) << " " << c.key;
}

// The cut must not split a two-byte character: 2045 + 2 = 2047 bytes still fit whole, but after
// 2046 letters the character would end at 2048, so it is dropped entirely and 2046 bytes remain.
TEST(Profile, StringsAreCutAt2047BytesBetweenCharacters) {
    const std::string kanji = "\x82\xA0";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {std::string(3000, 'a'), std::string(2047, 'a')},
        {std::string(2045, 'a') + kanji, std::string(2045, 'a') + kanji},
        {std::string(2046, 'a') + kanji, std::string(2046, 'a')},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(withValue(value).readString(S, "V", "-"), expected);
}

// Hexadecimal covers all 32 bits and wraps into the sign, so 0xFFFFFFFF is -1, while 0x100000000
// needs a 33rd bit and gives the default. Decimal has to fit an int: 2147483648 is one too many. A
// sign is allowed before decimal digits but not with 0x.
TEST(Profile, IntegersAreDecimalOrHexadecimalElseTheDefault) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"12", 12},         {"-5", -5},          {"+7", 7},           {"007", 7},
        {" 42 ", 42},       {"0x1F", 31},        {"0X1f", 31},        {"0x0000001F", 31},
        {"0xFFFFFFFF", -1}, {"0x80000000", INT_MIN}, {"0x100000000", 99}, {"0x", 99},
        {"0x-1", 99},       {"0x 1", 99},        {"-0x1F", 99},       {"$1F", 99},
        {"", 99},           {"abc", 99},         {"12a", 99},         {"1.5", 99},
        {"+-5", 99},        {"--5", 99},         {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
        {"2147483648", 99}, {"\"15\"", 15},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(withValue(value).readInteger(S, "V", 99), expected) << value;
    EXPECT_EQ(withValue("1").readInteger(S, "Missing", 99), 99);
}

// Each row holds the text, the default and the expected result. Unparsable text appears with both
// defaults, which shows that the answer comes from the default and is not a fixed false.
TEST(Profile, BooleansAreIntegersAndAnythingButZeroIsTrue) {
    const std::vector<std::tuple<std::string, bool, bool>> cases = {
        {"1", false, true}, {"0", true, false},   {"7", false, true}, {"-1", false, true},
        {"0x0", true, false}, {"", true, true},   {"", false, false}, {"yes", false, false},
        {"yes", true, true},
    };
    for (const auto& [value, def, expected] : cases)
        EXPECT_EQ(withValue(value).readBool(S, "V", def), expected) << value << " " << def;
}

// The year needs four digits, month and day take one or two, and nothing may follow the day. The
// day must exist in its month: 2000 is a leap year, but 1900, divisible by 100 and not by 400, is
// not.
TEST(Profile, DatesAreYearMonthDayElseTheDefault) {
    const plat::Date def = 1;
    const std::vector<std::pair<std::string, plat::Date>> cases = {
        {"2012/03/09", plat::encodeDate(2012, 3, 9)},
        {"2012/3/9", plat::encodeDate(2012, 3, 9)},
        {"2000/02/29", plat::encodeDate(2000, 2, 29)},
        {"1900/02/29", def},
        {"2012/02/30", def},
        {"2012/13/01", def},
        {"2012/00/01", def},
        {"2012-03-09", def},
        {"09/03/2012", def},
        {"12/03/09", def},
        {"2012/03/09 10:00", def},
        {"2012/03/", def},
        {"2012/003/09", def},
        {"", def},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(withValue(value).readDate(S, "V", def), expected) << value;
}

// The text up to the value is kept, so "  a =1" becomes "  a =2", and a line already holding the
// value stays untouched, quotes and blanks included. A new key goes after the last non-blank line
// of the first matching section, and a missing section is added at the end. Line ends all become
// CRLF. A value is cut at its first CR or LF, so it cannot bring in further keys or sections.
TEST(Profile, WritingChangesOneLineAndKeepsTheRest) {
    struct Case {
        std::string before;
        std::string key, value;
        std::string after;
    };
    const std::string handMade = "; made by hand\r\n[Other]\r\nx = 1\r\n\r\n[Quorix.ini]\r\nCardNum=1\r\nodd line\r\n"
                                 "Future=\x83\x5D\r\n\r\n[Tail]\r\n";
    const std::vector<Case> cases = {
        {handMade, "CardNum", "5",
         "; made by hand\r\n[Other]\r\nx = 1\r\n\r\n[Quorix.ini]\r\nCardNum=5\r\nodd line\r\nFuture=\x83\x5D\r\n\r\n[Tail]\r\n"},
        {handMade, "MascotSpeed", "3",
         "; made by hand\r\n[Other]\r\nx = 1\r\n\r\n[Quorix.ini]\r\nCardNum=1\r\nodd line\r\nFuture=\x83\x5D\r\n"
         "MascotSpeed=3\r\n\r\n[Tail]\r\n"},
        {"[Other]\r\nx=1\r\n", "CardNum", "1", "[Other]\r\nx=1\r\n[Quorix.ini]\r\nCardNum=1\r\n"},
        {"", "CardNum", "1", "[Quorix.ini]\r\nCardNum=1\r\n"},
        {"[Quorix.ini]\r\n[Other]\r\n", "A", "1", "[Quorix.ini]\r\nA=1\r\n[Other]\r\n"},
        {"[quorix.INI]\r\nCardOK=11\r\n", "CardOk", "10", "[quorix.INI]\r\nCardOK=10\r\n"},
        {"[Quorix.ini]\r\nA=1\r\nA=2\r\n", "A", "3", "[Quorix.ini]\r\nA=3\r\nA=2\r\n"},
        {"[Quorix.ini]\r\nA=1\r\n[Other]\r\n[Quorix.ini]\r\nB=2\r\n", "C", "3",
         "[Quorix.ini]\r\nA=1\r\nC=3\r\n[Other]\r\n[Quorix.ini]\r\nB=2\r\n"},
        {"[Quorix.ini]\r\nA = \"3\" \r\n", "A", "3", "[Quorix.ini]\r\nA = \"3\" \r\n"},
        {"[Quorix.ini]\r\n  a =1\r\n", "A", "2", "[Quorix.ini]\r\n  a =2\r\n"},
        {"[Quorix.ini]\nA=1\rB=2", "A", "5", "[Quorix.ini]\r\nA=5\r\nB=2\r\n"},
        {"[Quorix.ini]\r\n", "Wish", Wish, "[Quorix.ini]\r\nWish=" + Wish + "\r\n"},
        {"[Quorix.ini]\r\n", "Wish", " padded ", "[Quorix.ini]\r\nWish=\" padded \"\r\n"},
        {"[Quorix.ini]\r\nWish=old\r\n", "Wish", "one\r\ntwo=2\r\n[Quorix.ini]", "[Quorix.ini]\r\nWish=one\r\n"},
        {"[Quorix.ini]\r\n", "Wish", "one\ntwo=2", "[Quorix.ini]\r\nWish=one\r\n"},
        {"[Quorix.ini]\r\n", "Wish", "one\rtwo=2", "[Quorix.ini]\r\nWish=one\r\n"},
        {"[Quorix.ini]\r\n", "Wish", "\r\nCardNum=9", "[Quorix.ini]\r\nWish=\r\n"},
    };
    for (const Case& c : cases) {
        Profile p = load(c.before);
        p.writeString(S, c.key, c.value);
        EXPECT_EQ(text(p), c.after) << testing::PrintToString(c.before) << " " << c.key;
    }
}

TEST(Profile, WrittenValuesReadBackAsTheyWere) {
    // Values with outer blanks or quotes need an extra pair of quotes when written, because
    // reading trims blanks and takes one pair off. Wish.c_str() keeps the list to a single element
    // type.
    for (const std::string value : {"", "plain", " lead", "trail\t", "\"quoted\"", "'single'", "\"", "\"\"", "a=b",
                                    ";not a comment", "[not a section]", "\x83\x5D", Wish.c_str()}) {
        Profile p;
        p.writeString(S, "Wish", value);
        EXPECT_EQ(load(text(p)).readString(S, "Wish", "-"), value) << value;
    }
    for (int value : {INT_MIN, -1, 0, 31, INT_MAX}) {
        Profile p;
        p.writeInteger(S, "N", value);
        EXPECT_EQ(load(text(p)).readInteger(S, "N", 99), value);
    }
    Profile p;
    p.writeBool(S, "On", true);
    p.writeBool(S, "Off", false);
    p.writeDate(S, "Day", plat::encodeDate(2012, 3, 9));
    EXPECT_EQ(text(p), "[Quorix.ini]\r\nOn=1\r\nOff=0\r\nDay=2012/03/09\r\n");
}

// These names would be parsed as something else: "a=b" as key a, ";x" as a comment, "a]b" as a
// section ending early. They are refused before anything changes, hence the empty text, whereas
// line breaks in a value are merely cut off.
TEST(Profile, NamesThatWouldNotReadBackAreRefused) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {S, ""}, {S, "a=b"}, {S, "a\r\nb=1"}, {S, "[x]"}, {S, "[x"}, {S, ";x"}, {S, " x"}, {"a]b", "x"}, {"a\nb", "x"}, {"", "x"},
    };
    for (const auto& [section, key] : cases) {
        Profile p;
        EXPECT_THROW(p.writeString(section, key, "1"), std::invalid_argument) << section << " " << key;
        EXPECT_EQ(text(p), "");
    }
}
