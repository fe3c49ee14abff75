/*
 * Builds marker sounds in memory: a stateless hash gives each sample, and markerWave puts a
 * 44-byte RIFF header in front of them, with the numbers written low byte first.
 */
#include "Marker.h"

namespace soundbench {

std::int16_t markerSample(std::uint32_t id, std::uint32_t n) {
    std::uint32_t x = id * 0x9E3779B1u + n * 0x85EBCA6Bu + 0x6A09E667u;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // Centres the top 16 bits on zero, then keeps a quarter of full scale: 0 gives -32768 >> 2 =
    // -8192, 65535 gives 8191.
    return std::int16_t((int(x >> 16) - 32768) >> 2);
}

namespace {

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<std::uint8_t> markerWave(std::uint32_t id, int milliseconds) {
    const std::uint32_t count = std::uint32_t(kRate) * std::uint32_t(milliseconds) / 1000;
    std::vector<std::uint8_t> out;
    out.reserve(44 + 2 * count);
    putTag(out, "RIFF");
    // The RIFF size leaves out the tag and itself: 44 - 8 = 36, plus the samples.
    put(out, 36 + 2 * count, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put(out, 16, 4);
    put(out, 1, 2);  // PCM
    put(out, 1, 2);  // mono
    put(out, kRate, 4);
    put(out, kRate * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    putTag(out, "data");
    put(out, 2 * count, 4);
    for (std::uint32_t n = 0; n < count; ++n) put(out, std::uint16_t(markerSample(id, n)), 2);
    return out;
}

}  // namespace soundbench
