/*
 * Keeps a profile as a list of raw text lines and interprets them anew on each lookup, so
 * comments, blank lines and odd spacing survive a load and save. Reads find the line through
 * findKey, strip the value and convert it, falling back to the default. The typed writes all pass
 * through writeString, which edits the matching line or inserts one. Nothing reaches a disk here;
 * toBytes only hands over the text.
 */
#include "platform/formats/Profile.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "platform/formats/ProfileValue.h"
#include "platform/formats/ShiftJis.h"
#include "platform/formats/StringList.h"

namespace plat {

using namespace profile;

namespace {

constexpr std::size_t MaxValueBytes = 2047;
constexpr std::uint8_t ByteOrderMark[] = {0xEF, 0xBB, 0xBF};

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Only single-byte letters fold: the second byte of a Shift-JIS character is compared as it is.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The second byte of a character can have the value of an ASCII letter: folding 0x41 to
        // 0x61 there would make two different characters equal. Both bytes are compared exactly
        // and skipped together.
        if (isSjisLeadByte(static_cast<unsigned char>(a[i]))) {
            if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) return false;
            ++i;
        } else if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

// The name of a "[name]" line.
std::optional<std::string_view> sectionOf(std::string_view line) {
    const std::string_view s = trimBlanks(line);
    if (!s.starts_with('[')) return std::nullopt;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i] == ']') return trimBlanks(s.substr(1, i - 1));
        // A second byte may equal "]" (0x5D), so it is stepped over. Text after the real bracket
        // is ignored: "[a] x" names section "a".
        if (isSjisLeadByte(static_cast<unsigned char>(s[i]))) ++i;
    }
    return std::nullopt;
}

// The key of a "key=value" line; a line starting with ";" is a comment.
std::optional<std::string_view> keyOf(std::string_view line) {
    const std::string_view s = trimBlanks(line);
    if (s.empty() || s[0] == ';' || sectionOf(line)) return std::nullopt;
    // The first "=" divides the line, so a value may itself contain more of them.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return trimBlanks(line.substr(0, eq));
}

// Meant for lines that keyOf accepted. Without a "=", npos + 1 wraps to 0 and the whole line would
// come back.
std::string_view rawValueOf(std::string_view line) { return line.substr(line.find('=') + 1); }

// Appended, not "[" + string: GCC 12 warns (-Wrestrict) at the insert that operator+ inlines.
std::string headerOf(std::string_view section) {
    std::string header = "[";
    header.append(section).append("]");
    return header;
}

// Names come from the program; one that would not read back as itself is a mistake there.
// A key starting with "[" would turn its line into a section once a value ends with "]".
void checkNames(std::string_view section, std::string_view key) {
    // The names are put through the same parsers that reading uses. Key "a=b" would read back as
    // "a" and key ";a" as a comment, so both are refused, as are names with blanks around them.
    const std::string header = headerOf(section);
    const std::string line = std::string(key) + "=";
    const auto s = sectionOf(header);
    const auto k = keyOf(line);
    if (section.find_first_of("\r\n") != std::string_view::npos || key.find_first_of("\r\n") != std::string_view::npos ||
        !s || *s != section || !k || *k != key || section.empty() || key.empty() || key.starts_with('['))
        throw std::invalid_argument("Invalid profile name [" + std::string(section) + "] " + std::string(key));
}

}  // namespace

std::string_view firstLine(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

void Profile::loadFromBytes(std::span<const std::uint8_t> text) {
    // The size test comes first because first(3) requires at least three bytes.
    byteOrderMark_ = text.size() >= std::size(ByteOrderMark) && std::ranges::equal(text.first(3), ByteOrderMark);
    if (byteOrderMark_) text = text.subspan(std::size(ByteOrderMark));
    StringList list;
    list.loadFromBytes(text);
    lines_.clear();
    for (int i = 0; i < list.count(); ++i) lines_.push_back(list[i]);
}

std::vector<std::uint8_t> Profile::toBytes() const {
    std::vector<std::uint8_t> out;
    if (byteOrderMark_) out.assign(std::begin(ByteOrderMark), std::end(ByteOrderMark));
    for (const std::string& line : lines_) {
        out.insert(out.end(), line.begin(), line.end());
        out.insert(out.end(), {'\r', '\n'});
    }
    return out;
}

// Sections that share a name are searched as if they were one, in file order. Lines before the
// first header never match, as inside starts false.
std::optional<std::size_t> Profile::findKey(std::string_view section, std::string_view key) const {
    bool inside = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = sectionOf(lines_[i])) {
            inside = sameName(*name, section);
        } else if (inside) {
            const auto k = keyOf(lines_[i]);
            if (k && sameName(*k, key)) return i;
        }
    }
    return std::nullopt;
}

// After the last line that is not blank in the first section of that name.
std::size_t Profile::insertionPoint(std::string_view section) {
    for (std::size_t h = 0; h < lines_.size(); ++h) {
        const auto name = sectionOf(lines_[h]);
        if (!name || !sameName(*name, section)) continue;
        // Blank lines before the next header stay below the new key: for "[a]", "x=1", "", "[b]"
        // the result is 2, just after "x=1".
        std::size_t end = h + 1;
        for (std::size_t k = h + 1; k < lines_.size() && !sectionOf(lines_[k]); ++k)
            if (!trimBlanks(lines_[k]).empty()) end = k + 1;
        return end;
    }
    // A missing section is created here, so the call itself changes lines_ and may invalidate
    // iterators and references into it.
    lines_.push_back(headerOf(section));
    return lines_.size();
}

std::optional<std::string> Profile::value(std::string_view section, std::string_view key) const {
    const auto i = findKey(section, key);
    if (!i) return std::nullopt;
    // The cut comes after unquoting, so quotation marks do not count towards the limit.
    return std::string(cutAtCharacter(unquote(rawValueOf(lines_[*i])), MaxValueBytes));
}

std::string Profile::readString(std::string_view section, std::string_view key, std::string_view def) const {
    return value(section, key).value_or(std::string(def));
}

int Profile::readInteger(std::string_view section, std::string_view key, int def) const {
    const auto text = value(section, key);
    // A missing key and text that is not a number both end at def.
    return text ? parseInteger(*text).value_or(def) : def;
}

bool Profile::readBool(std::string_view section, std::string_view key, bool def) const {
    return readInteger(section, key, def ? 1 : 0) != 0;
}

Date Profile::readDate(std::string_view section, std::string_view key, Date def) const {
    const auto text = value(section, key);
    return text ? parseDate(*text).value_or(def) : def;
}

void Profile::writeString(std::string_view section, std::string_view key, std::string_view value) {
    // Checked before anything is touched, so a refused name leaves the profile unchanged.
    checkNames(section, key);
    const std::string_view v = firstLine(value);
    if (const auto i = findKey(section, key)) {
        std::string& line = lines_[*i];
        // An equal value leaves the line as it is, with its own quotes and spacing. Otherwise
        // everything up to "=" is kept: "Key = 1" set to 2 becomes "Key =2".
        if (unquote(rawValueOf(line)) != v) line = line.substr(0, line.find('=') + 1) + quoteIfNeeded(v);
        return;
    }
    // Must be computed before lines_.begin() is taken, because insertionPoint may append a header
    // and reallocate.
    const std::size_t at = insertionPoint(section);
    lines_.insert(lines_.begin() + std::ptrdiff_t(at), std::string(key) + "=" + quoteIfNeeded(v));
}

void Profile::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void Profile::writeBool(std::string_view section, std::string_view key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void Profile::writeDate(std::string_view section, std::string_view key, Date value) {
    writeString(section, key, formatDate(value));
}

}  // namespace plat
