/*
 * Builds small RIFF files in memory and checks which of them readWave accepts, where it finds the
 * samples and which formats playable() lets through. The helpers build on each other: put and tag
 * write single fields, fmtChunk and chunk make chunks of them, and riff joins chunks behind a file
 * header. The last test turns to the built-in sound resources instead.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/formats/WaveFile.h"

using Bytes = std::vector<std::uint8_t>;

namespace {

// Lowest byte first, as RIFF stores numbers: 22050 in four bytes becomes 0x22 0x56 0x00 0x00.
void put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(t[i]));
}

Bytes fmtChunk(int formatTag, int channels, int rate, int bits) {
    Bytes b;
    tag(b, "fmt ");
    put(b, 16, 4);
    put(b, std::uint32_t(formatTag), 2);
    put(b, std::uint32_t(channels), 2);
    put(b, std::uint32_t(rate), 4);
    put(b, std::uint32_t(rate * channels * bits / 8), 4);
    put(b, std::uint32_t(channels * bits / 8), 2);
    put(b, std::uint32_t(bits), 2);
    return b;
}
// The claimed size is separate from the body so that a case can announce 1000 bytes and hold six.
// No padding is added, so the case with the odd chunk puts in its own zero byte.
Bytes chunk(const char* t, const Bytes& body, std::uint32_t claimed) {
    Bytes b;
    tag(b, t);
    put(b, claimed, 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes b;
    tag(b, "RIFF");
    // The file size stays 0 in each file built here, so the cases that pass also show that
    // readWave does not insist on it.
    put(b, 0, 4);
    tag(b, "WAVE");
    for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
    return b;
}

const Bytes Samples{1, 2, 3, 4, 5, 6};
const Bytes Pcm16 = fmtChunk(1, 1, 22050, 16);

}  // namespace

TEST(WaveFile, ReadsFormatAndFindsSamplesInPlace) {
    const Bytes odd{9, 9, 9};
    const struct {
        const char* name;
        Bytes file;
        bool ok;
        std::size_t samples;
    } cases[] = {
        {"plain", riff({Pcm16, chunk("data", Samples, 6)}), true, 6},
        {"odd chunk before data is padded", riff({Pcm16, chunk("LIST", odd, 3), Bytes{0}, chunk("data", Samples, 6)}), true, 6},
        {"data claims more than the file holds", riff({Pcm16, chunk("data", Samples, 1000)}), true, 6},
        {"data before fmt", riff({chunk("data", Samples, 6), Pcm16}), false, 0},
        {"no data", riff({Pcm16}), false, 0},
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0},
        {"too short", Bytes{'R', 'I', 'F', 'F'}, false, 0},
        {"fmt chunk cut short", riff({chunk("fmt ", Bytes(8, 0), 16)}), false, 0},
    };
    for (const auto& c : cases) {
        plat::WaveImage w;
        EXPECT_EQ(plat::readWave(c.file, w), c.ok) << c.name;
        EXPECT_EQ(w.samples.size(), c.samples) << c.name;
        if (c.ok) {
            // The samples must point into the file's own bytes, not into a copy, so the file has
            // to outlive w. In the passing cases they are the last six bytes.
            EXPECT_EQ(w.samples.data(), c.file.data() + (c.file.size() - 6)) << c.name;
            EXPECT_EQ(w.sampleRate, 22050) << c.name;
        }
    }
}

TEST(WaveFile, PlaysOnlyIntegerPcmOfEightOrSixteenBits) {
    const struct { int tag, channels, rate, bits; bool playable; } cases[] = {
        {1, 1, 22050, 16, true}, {1, 2, 44100, 8, true}, {3, 1, 22050, 32, false},
        {1, 1, 22050, 24, false}, {1, 0, 22050, 16, false}, {1, 3, 22050, 16, false}, {1, 1, 0, 16, false}};
    for (const auto& c : cases) {
        plat::WaveImage w;
        // The file is a temporary that ends with this statement, so w.samples must not be read
        // after it. Reading succeeds even for the unplayable rows; turning them down is left to
        // playable().
        ASSERT_TRUE(plat::readWave(riff({fmtChunk(c.tag, c.channels, c.rate, c.bits), chunk("data", Samples, 6)}), w));
        EXPECT_EQ(w.playable(), c.playable) << c.tag << " " << c.channels << " " << c.rate << " " << c.bits;
    }
}

TEST(WaveFile, EverySoundResourceIsPlayable) {
    const auto& resources = plat::ResourceTable::builtIn();
    for (const std::string name : {"A01", "A13", "B00", "B25"}) {
        plat::WaveImage w;
        ASSERT_TRUE(plat::readWave(resources.open("WAV", name), w)) << name;
        EXPECT_TRUE(w.playable()) << name;
        EXPECT_EQ(w.sampleRate, 22050) << name;
        EXPECT_GT(w.samples.size(), 2000u) << name;
    }
}
