#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Services.h"

namespace plat {

// The lines of a profile (INI) file, Shift-JIS bytes as they stand. Section and key names
// match without regard to case and the first of two equal keys wins. A write changes or adds
// one line and keeps every other line as it was.
class Profile {
public:
    // Lines end at CR LF, CR or LF. A UTF-8 byte-order mark at the start, as some editors
    // write, is no part of the first line.
    void loadFromBytes(std::span<const std::uint8_t> text);
    // Every line ended with CR LF; the byte-order mark kept.
    std::vector<std::uint8_t> toBytes() const;

    // Blanks around the value and one pair of quotation marks enclosing it are dropped;
    // at most 2047 bytes, cut at a character boundary.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

    // Each gives the default when the key is missing or its value is not valid for the kind.
    std::string readString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal with an optional sign, or "0x"/"0X" and hexadecimal digits of up to 32 bits.
    int readInteger(std::string_view section, std::string_view key, int def) const;
    // An integer; any value but 0 is true.
    bool readBool(std::string_view section, std::string_view key, bool def) const;
    // Year/month/day with "/", a four-digit year.
    Date readDate(std::string_view section, std::string_view key, Date def) const;

    // A value keeps only what stands before its first line break, so that it stays one line;
    // it is quoted when reading would otherwise drop its blanks or quotation marks.
    // The key is added at the end of its section, the section at the end of the file.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    // As "2012/03/09".
    void writeDate(std::string_view section, std::string_view key, Date value);

private:
    std::optional<std::size_t> findKey(std::string_view section, std::string_view key) const;
    std::size_t insertionPoint(std::string_view section);

    std::vector<std::string> lines_;
    bool byteOrderMark_ = false;
};

// What a write keeps of a value: the bytes before its first CR or LF.
std::string_view firstLine(std::string_view value);

}  // namespace plat
