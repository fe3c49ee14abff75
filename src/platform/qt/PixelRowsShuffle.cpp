#include "platform/qt/PixelRows.h"

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plat::qt {

#if defined(__x86_64__)
namespace {

// A load takes 16 bytes, so it goes only where `readable` bytes follow `in`.
__attribute__((target("ssse3"))) inline void convertQuad(std::uint32_t* out, const std::uint8_t* in) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_shuffle_epi8(pixels, spread), _mm_set1_epi32(int(0xFF000000u))));
}

}  // namespace

// The last four pixels of a row are done again rather than one by one.
__attribute__((target("ssse3"))) void convertRowShuffled(std::uint32_t* __restrict out, const std::uint8_t* __restrict in,
                                                         int n, std::size_t readable) {
    auto fits = [readable](int x) { return std::size_t(x) * 3 + 16 <= readable; };
    // Quads whose 16-byte load stays readable, counted once.
    const int quads = readable < 16 ? 0 : std::min(n / 4, int((readable - 16) / 12) + 1);
    int q = 0;
    for (; q + 2 <= quads; q += 2) {
        convertQuad(out + 4 * q, in + 12 * q);
        convertQuad(out + 4 * q + 4, in + 12 * q + 12);
    }
    if (q < quads) convertQuad(out + 4 * q, in + 12 * q);
    const int x = 4 * quads;
    if (x == n) return;
    if (x > 0 && fits(n - 4)) return convertQuad(out + n - 4, in + (n - 4) * 3);
    convertRowPlain(out + x, in + x * 3, n - x);
}
#else
void convertRowShuffled(std::uint32_t* __restrict out, const std::uint8_t* __restrict in, int n, std::size_t) {
    convertRowPlain(out, in, n);
}
#endif

}  // namespace plat::qt
