/*
 * Converts between the text of a profile value and strings, integers and dates. The parsers accept
 * a text only as a whole and return nothing otherwise, which lets Profile fall back to its
 * defaults. Quoting and unquoting are inverses, so values with outer blanks or quotation marks
 * survive a write and a read.
 */
#include "platform/formats/ProfileValue.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>

#include "platform/formats/ShiftJis.h"
#include "platform/desktop/SystemServices.h"

namespace plat::profile {

namespace {

bool isQuote(char c) { return c == '"' || c == '\''; }

bool allDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

template <class T>
std::optional<T> parseWhole(std::string_view s, int base) {
    T v{};
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // Requiring the end to be reached rejects trailing text such as "12a"; empty and out-of-range
    // input fails through ec.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// The 32 bits as written, so "0xFFFFFFFF" is -1.
std::optional<int> parseHex(std::string_view digits) {
    const auto v = parseWhole<std::uint32_t>(digits, 16);
    if (!v) return std::nullopt;
    return int(*v);
}

std::optional<int> parseDecimal(std::string_view s) {
    if (s.starts_with('+')) {
        // from_chars takes a minus but no plus, so the plus is removed here. Without the next test
        // "+-5" would pass as -5.
        s.remove_prefix(1);
        if (s.starts_with('-')) return std::nullopt;
    }
    return parseWhole<int>(s, 10);
}

}  // namespace

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view unquote(std::string_view raw) {
    std::string_view s = trimBlanks(raw);
    // Two characters are needed, or a lone quotation mark would count as both ends. Blanks inside
    // the quotes are kept.
    if (s.size() >= 2 && isQuote(s.front()) && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    return s;
}

std::string quoteIfNeeded(std::string_view value) {
    // Quotes are added only if reading would alter the value: " a" needs them, "a b" does not.
    if (unquote(value) == value) return std::string(value);
    return '"' + std::string(value) + '"';
}

std::string_view cutAtCharacter(std::string_view s, std::size_t limit) {
    std::size_t end = 0;
    while (end < s.size()) {
        // With limit 3 and two double-byte characters, next is 2, then 4, so the cut falls at 2.
        const std::size_t next = end + (isSjisLeadByte(static_cast<unsigned char>(s[end])) ? 2 : 1);
        if (next > limit) break;
        end = next;
    }
    // A lead byte at the very end pushes end one past the text; min brings it back.
    return s.substr(0, std::min(end, s.size()));
}

std::optional<int> parseInteger(std::string_view text) {
    // A bare "0x" is not long enough for this branch and fails as a decimal.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return parseHex(text.substr(2));
    return parseDecimal(text);
}

std::optional<Date> parseDate(std::string_view text) {
    const std::size_t a = text.find('/');
    const std::size_t b = a == std::string_view::npos ? a : text.find('/', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    const std::string_view ys = text.substr(0, a), ms = text.substr(a + 1, b - a - 1), ds = text.substr(b + 1);
    // The length limits also keep the numbers within int, so the dereferences below always have a
    // value. Month and day may have one digit, as in "2012/3/9".
    if (ys.size() != 4 || ms.size() > 2 || ds.size() > 2 || !allDigits(ys) || !allDigits(ms) || !allDigits(ds))
        return std::nullopt;
    const int y = *parseWhole<int>(ys, 10), m = *parseWhole<int>(ms, 10), d = *parseWhole<int>(ds, 10);
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const Date date = encodeDate(y, m, d);
    int y2 = 0, m2 = 0, d2 = 0;
    decodeDate(date, y2, m2, d2);
    if (y2 != y || m2 != m || d2 != d) return std::nullopt;  // February 30 and the like
    return date;
}

std::string formatDate(Date date) {
    int y = 0, m = 0, d = 0;
    decodeDate(date, y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", y, m, d);
    return text;
}

}  // namespace plat::profile
