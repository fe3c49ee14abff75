/*
 * Widens rows of three-byte pixels to opaque four-byte words, through the shuffling twin where the
 * processor has it and the portable loop elsewhere.
 */
#include "platform/qt/PixelRows.h"

#include <cstring>

#include "platform/ui/Cpu.h"

namespace plat::qt {
namespace {

std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

// Four pixels from three words.
void convertRowPlain(std::uint32_t* __restrict out, const std::uint8_t* __restrict in, int n) {
    constexpr std::uint32_t opaque = 0xFF000000u;
    int x = 0;
    for (; x + 4 <= n; x += 4, in += 12) {
        // Twelve bytes are exactly four pixels, so these loads never pass the row's end.
        const std::uint32_t a = load32(in), b = load32(in + 4), c = load32(in + 8);
        out[x] = a | opaque;
        // The top byte of a is the second pixel's blue, the low two bytes of b its green and red.
        out[x + 1] = a >> 24 | b << 8 | opaque;
        out[x + 2] = b >> 16 | c << 16 | opaque;
        out[x + 3] = c >> 8 | opaque;
    }
    for (; x < n; ++x, in += 3) out[x] = opaque | std::uint32_t(in[2]) << 16 | std::uint32_t(in[1]) << 8 | in[0];
}

void convertRow(std::uint32_t* out, const std::uint8_t* in, int n, std::size_t readable) {
    if (hasByteShuffle()) return convertRowShuffled(out, in, n, readable);
    convertRowPlain(out, in, n);
}

}  // namespace plat::qt
