/*
 * Gathers four pixels at a time with byte shuffles. planQuads turns the columns into masks once,
 * and gatherShuffled applies them to each source row it is given. Its result is the pixel at which
 * gatherPlain takes over.
 */
#include "platform/ui/StretchRows.h"

#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace plat::stretch {

#if defined(__x86_64__)
// The columns must hold no -1 and must not fall, or the unsigned offsets below would wrap.
QuadPlan planQuads(const std::vector<int>& columns) {
    QuadPlan plan;
    const std::size_t n = columns.size();
    // With 8 columns the quad at 0 fits (16 <= 24) but the one at 4 does not (28 > 24), so the
    // last four pixels are left over.
    for (std::size_t k = 0; k * 3 + 16 <= n * 3; k += 4) {
        const std::size_t from = std::size_t(columns[k]), span = std::size_t(columns[k + 3]) + 3 - from;
        // Stops rather than skips: the quads must cover the row from its start without a gap, as
        // gatherShuffled counts four pixels for each.
        if (span > 32) break;
        plan.narrow = plan.narrow && span <= 16;
        Quad q{from, {}, {}};
        // A mask byte with its top bit set yields zero, so the two halves can be joined by OR.
        std::memset(q.low, 0x80, 16);
        std::memset(q.high, 0x80, 16);
        for (std::size_t j = 0; j < 12; ++j) {
            // For columns 0, 6, 12, 18 the span is 21; byte 9 lies at 18, so high[9] becomes 2 and
            // low[9] stays 0x80.
            const std::size_t at = std::size_t(columns[k + j / 3]) - from + j % 3;
            (at < 16 ? q.low[j] : q.high[j]) = std::uint8_t(at % 16);
        }
        plan.quads.push_back(q);
    }
    return plan;
}

namespace {

__attribute__((target("ssse3"))) inline __m128i shuffled(const std::uint8_t* in, const std::uint8_t* mask) {
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)),
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask)));
}

// Each store also writes four bytes past its pixels, which the next pixels overwrite.
__attribute__((target("ssse3"))) void gatherQuads(std::uint8_t* out, const std::uint8_t* in, const QuadPlan& plan,
                                                  std::size_t count) {
    const Quad* q = plan.quads.data();
    if (plan.narrow) {
        for (std::size_t i = 0; i < count; ++i, ++q, out += 12)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), shuffled(in + q->from, q->low));
        return;
    }
    for (std::size_t i = 0; i < count; ++i, ++q, out += 12)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_or_si128(shuffled(in + q->from, q->low), shuffled(in + q->from + 16, q->high)));
}

}  // namespace

std::size_t gatherShuffled(std::uint8_t* out, const std::uint8_t* in, const QuadPlan& plan, std::size_t readable) {
    // Offsets do not fall along the plan, so dropping quads from the end is enough: with 40
    // readable bytes, one from 9 goes and one from 6 stays.
    std::size_t count = plan.quads.size();
    while (count > 0 && plan.quads[count - 1].from + 32 > readable) --count;
    if (count > 0) gatherQuads(out, in, plan, count);
    return count * 4;
}
#else
QuadPlan planQuads(const std::vector<int>&) { return {}; }
// Zero pixels done leaves the whole row to gatherPlain.
std::size_t gatherShuffled(std::uint8_t*, const std::uint8_t*, const QuadPlan&, std::size_t) { return 0; }
#endif

}  // namespace plat::stretch
