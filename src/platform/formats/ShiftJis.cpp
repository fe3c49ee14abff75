/*
 * Converts text between CP932 and UTF-8 through iconv, with one loop behind all three entry
 * points. The loop lets iconv run until it stops at a sequence it cannot convert, asks a length
 * function for the source encoding how many bytes to step over, puts in the replacement and
 * resumes. The exact variant runs the same conversion and drops the result if anything was
 * replaced.
 */
#include "platform/formats/ShiftJis.h"

#include <cerrno>

#include <iconv.h>

namespace plat {

namespace {

// Length of the character an unconvertible sequence starts with, so that it is
// replaced once rather than byte by byte.
using BadLength = std::size_t (*)(const unsigned char* p, std::size_t left);

// Counts the lead byte and the continuation bytes that really follow it: E3 81 before an 'A' gives
// 2, so the 'A' is kept.
std::size_t utf8Length(const unsigned char* p, std::size_t left) {
    const std::size_t n = p[0] >= 0xF0 ? 4 : p[0] >= 0xE0 ? 3 : p[0] >= 0xC0 ? 2 : 1;
    std::size_t k = 1;
    while (k < n && k < left && (p[k] & 0xC0) == 0x80) ++k;
    return k;
}

std::size_t sjisLength(const unsigned char* p, std::size_t left) {
    const bool lead = isSjisLeadByte(p[0]);
    const bool trail = left > 1 && p[1] >= 0x40 && p[1] <= 0xFC && p[1] != 0x7F;
    // A lead byte without a valid trail counts alone: 81 0A skips just the 81, and the line feed
    // survives.
    return lead && trail ? 2 : 1;
}

// Replaced counts the characters replaced.
std::string convert(std::string_view in, const char* to, const char* from, std::string_view replacement,
                    BadLength badLength, int* replaced = nullptr) {
    std::string out;
    if (in.empty()) return out;
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) return std::string(in);

    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[1024];
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, std::size_t(dst - buffer));
        // E2BIG means the buffer is full; src and srcLeft have already moved on, so the next round
        // continues from there.
        if (r != std::size_t(-1) || errno == E2BIG) continue;
        // EILSEQ or EINVAL: an unconvertible or incomplete character.
        const std::size_t skip = badLength(reinterpret_cast<const unsigned char*>(src), srcLeft);
        out.append(replacement);
        if (replaced) ++*replaced;
        src += skip;
        srcLeft -= skip;
        // Puts the converter back into its initial state before it resumes behind the skipped
        // bytes.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string sjisToUtf8(std::string_view sjis) {
    return convert(sjis, "UTF-8", "CP932", "\xEF\xBF\xBD", sjisLength);
}

std::string utf8ToSjis(std::string_view utf8) {
    return convert(utf8, "CP932", "UTF-8", "?", utf8Length);
}

std::optional<std::string> utf8ToSjisExact(std::string_view utf8) {
    int replaced = 0;
    std::string sjis = convert(utf8, "CP932", "UTF-8", "?", utf8Length, &replaced);
    if (replaced) return std::nullopt;
    return sjis;
}

}  // namespace plat
