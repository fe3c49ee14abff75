#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Conversion between Shift-JIS (code page 932) bytes and UTF-8. Bytes that do not
// convert are replaced ('?' towards Shift-JIS, U+FFFD towards UTF-8).
std::string sjisToUtf8(std::string_view sjis);
std::string utf8ToSjis(std::string_view utf8);
// The same without replacing: nothing when a character has no Shift-JIS form.
std::optional<std::string> utf8ToSjisExact(std::string_view utf8);

// The first byte of a two-byte Shift-JIS character.
constexpr bool isSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace plat
