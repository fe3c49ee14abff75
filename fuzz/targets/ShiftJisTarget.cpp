// Shift-JIS to UTF-8 and back over any bytes: UTF-8 that comes out is valid, and a text
// that came from Shift-JIS survives the way back and forth unchanged but for its
// replacement marks.
#include <algorithm>

#include "FuzzTargets.h"
#include "platform/Resources.h"
#include "platform/formats/ShiftJis.h"

namespace fuzz {

namespace {

bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string replacementsAsQuestionMarks(std::string_view s) {
    constexpr std::string_view mark = "\xEF\xBF\xBD";
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const bool replaced = s.substr(i, mark.size()) == mark;
        out += replaced ? '?' : s[i];
        i += replaced ? mark.size() : 1;
    }
    return out;
}

}  // namespace

void shiftJisRun(Input data) {
    const std::string bytes(data.begin(), data.end());
    const std::string utf8 = plat::sjisToUtf8(bytes);
    FUZZ_CHECK(validUtf8(utf8));
    const std::string sjis = plat::utf8ToSjis(utf8);
    FUZZ_CHECK(plat::sjisToUtf8(sjis) == replacementsAsQuestionMarks(utf8));

    const std::string fromUtf8 = plat::utf8ToSjis(bytes);
    FUZZ_CHECK(validUtf8(plat::sjisToUtf8(fromUtf8)));
}

std::vector<Bytes> shiftJisSeeds() {
    using namespace std::literals;
    std::vector<Bytes> seeds = {
        bytesOf("abc\x97\xF6\x82\xAA\x82\xA0\x82\x67"sv),        // Shift-JIS: letters, kanji, kana, full-width H
        bytesOf("\x81\x5C\x87\x40\xED\x40\xFA\x55\x85\x40\xA0\xFF"sv),  // extensions and gaps
        bytesOf("\xE6\x81\x8B\xE3\x81\x8C \xEF\xBC\xA8 \xF0\x9F\x8C\xB8"sv),    // UTF-8
        bytesOf("\x97"sv),
        bytesOf("\xE3\x81"sv),
    };
    const auto text = plat::ResourceTable::builtIn().open("TXT", "CARDT");
    seeds.emplace_back(text.begin(), text.begin() + std::min<std::size_t>(text.size(), 600));
    return seeds;
}

}  // namespace fuzz
