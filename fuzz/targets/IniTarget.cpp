// The settings file: any bytes read as a profile; what is read, written back and read
// again gives the same values, and a write changes only its own key.
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "FuzzTargets.h"
#include "platform/formats/Profile.h"
#include "platform/formats/ProfileValue.h"
#include "platform/formats/ShiftJis.h"
#include "platform/formats/StringList.h"

namespace fuzz {

using namespace std::literals;

namespace {

using plat::Profile;

struct Name {
    std::string section, key;
};

// Section and key names as they stand in the file (a looser reading than the profile's).
std::vector<Name> namesIn(Input file) {
    plat::StringList lines;
    lines.loadFromBytes(file);
    std::vector<Name> names = {{"Option", "Fate"}};
    std::string section;
    for (int i = 0; i < lines.count(); ++i) {
        const std::string_view line = plat::profile::trimBlanks(lines[i]);
        if (line.starts_with('[') && line.find(']') != std::string_view::npos)
            section = plat::profile::trimBlanks(line.substr(1, line.find(']') - 1));
        else if (line.find('=') != std::string_view::npos)
            names.push_back({section, std::string(plat::profile::trimBlanks(line.substr(0, line.find('='))))});
    }
    return names;
}

// Names the program could use: a write accepts them.
bool usable(const Name& n) {
    Profile scratch;
    try {
        scratch.writeString(n.section, n.key, "");
    } catch (const std::invalid_argument&) {
        return false;
    }
    return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Equal when letters are folded; names the profile may take as the same key.
bool maySame(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}
bool maySame(const Name& a, const Name& b) { return maySame(a.section, b.section) && maySame(a.key, b.key); }

Profile reread(const Profile& p) {
    Profile again;
    again.loadFromBytes(p.toBytes());
    return again;
}

void checkSameValues(const Profile& a, const Profile& b, const std::vector<Name>& names) {
    for (const Name& n : names) {
        FUZZ_CHECK(a.value(n.section, n.key) == b.value(n.section, n.key));
        FUZZ_CHECK(a.readInteger(n.section, n.key, 7) == b.readInteger(n.section, n.key, 7));
        FUZZ_CHECK(a.readDate(n.section, n.key, 3) == b.readDate(n.section, n.key, 3));
    }
}

void checkWrittenBack(const Profile& read, const std::vector<Name>& names) {
    Profile same = read, fresh;
    for (const Name& n : names)
        if (const auto v = read.value(n.section, n.key)) {
            same.writeString(n.section, n.key, *v);
            fresh.writeString(n.section, n.key, *v);
        }
    checkSameValues(read, reread(same), names);
    checkSameValues(read, reread(fresh), names);
    FUZZ_CHECK(reread(same).toBytes() == same.toBytes());
}

void checkOneWrite(const Profile& read, const std::vector<Name>& names, const Name& target, std::string_view value) {
    Profile written = read;
    written.writeString(target.section, target.key, value);
    const Profile again = reread(written);
    const std::string expected(plat::profile::cutAtCharacter(plat::firstLine(value), 2047));
    FUZZ_CHECK(again.value(target.section, target.key) == expected);
    for (const Name& n : names)
        if (!maySame(n, target)) FUZZ_CHECK(again.value(n.section, n.key) == read.value(n.section, n.key));
}

}  // namespace

// The input is the file, then after a zero byte the value of one write.
void iniRun(Input data) {
    const auto zero = std::find(data.begin(), data.end(), 0);
    const Input file(data.begin(), zero);
    const std::string value(zero == data.end() ? zero : zero + 1, data.end());

    Profile read;
    read.loadFromBytes(file);
    std::vector<Name> names = namesIn(file);
    std::erase_if(names, [](const Name& n) { return !usable(n); });
    checkWrittenBack(read, names);
    checkOneWrite(read, names, names[value.size() % names.size()], value);
}

std::vector<Bytes> iniSeeds() {
    return {
        bytesOf("[Option]\r\nFate=3\r\nOldDate=2012/03/09\r\nMute=1\r\n"sv),
        bytesOf("[Option]\nLeft=-12\nTop=0x1F\n\n[Window]\nStayOnTop = 1 \n; comment\n"sv),
        bytesOf("[Memo]\rWish=\"  \x97\xF6\x82\xAA\x82\xA0  \"\rCardOK='lll......'\r"sv),
        bytesOf("[option]\r\nFATE=12\r\nfate=5\r\n[Option]\r\nFate=1\r\n\0\x97\xF6\r\n2"sv),
        bytesOf("[\x82\x67]\r\n\x82\x60=\x82\x61\r\n\0  spaced  "sv),
    };
}

}  // namespace fuzz
