// WAVE images: what reads has its samples inside the file.
#include "FuzzTargets.h"
#include "platform/formats/LittleEndian.h"
#include "platform/formats/WaveFile.h"

namespace fuzz {

// The image starts out empty and readWave is handed the raw input. One branch checks what a
// refused file leaves behind, the other checks the bounds of what was read.
void waveRun(Input data) {
    plat::WaveImage wave;
    if (!plat::readWave(data, wave)) {
        FUZZ_CHECK(wave.samples.empty() && wave.channels == 0);
        return;
    }
    // The samples must be a view into the input, not a copy, for this pointer comparison to hold.
    // The first 12 bytes are the RIFF id, the size and the WAVE id, so no sample can start before
    // them.
    FUZZ_CHECK(wave.samples.data() >= data.data() + 12);
    FUZZ_CHECK(wave.samples.data() + wave.samples.size() <= data.data() + data.size());
    if (wave.playable()) FUZZ_CHECK(wave.bitsPerSample % 8 == 0 && wave.channels >= 1);
}

namespace {

struct Chunk {
    const char* id;
    Bytes body;
};

// Builds the 16-byte PCM body of a "fmt " chunk. For format(2, 44100, 16) the byte rate is 176400
// and the block size 4; with 12 bits the divisions round down, so one channel has a block size of
// 1.
Bytes format(int channels, int rate, int bits) {
    Bytes b;
    plat::putU16(b, 1);
    plat::putU16(b, std::uint32_t(channels));
    plat::putU32(b, std::uint32_t(rate));
    plat::putU32(b, std::uint32_t(rate * channels * bits / 8));
    plat::putU16(b, std::uint32_t(channels * bits / 8));
    plat::putU16(b, std::uint32_t(bits));
    return b;
}

Bytes riff(const std::vector<Chunk>& chunks) {
    Bytes body = {'W', 'A', 'V', 'E'};
    for (const Chunk& c : chunks) {
        // Exactly four characters are copied, so an id must be padded to that length, as "fmt " is
        // with its space.
        body.insert(body.end(), c.id, c.id + 4);
        plat::putU32(body, std::uint32_t(c.body.size()));
        body.insert(body.end(), c.body.begin(), c.body.end());
        // Chunks start at even offsets. The pad byte is left out of the chunk's own size but
        // counted in the RIFF size: seven samples are written with size 7 and take 8 bytes.
        if (c.body.size() % 2) body.push_back(0);
    }
    Bytes file = {'R', 'I', 'F', 'F'};
    plat::putU32(file, std::uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

}  // namespace

std::vector<Bytes> waveSeeds() {
    // An odd length, so that the seeds using it also go through the padding.
    const Bytes samples = {0x80, 0x90, 0x70, 0xFF, 0x00, 0x81, 0x7F};
    return {
        riff({{"fmt ", format(1, 22050, 8)}, {"data", samples}}),
        riff({{"fmt ", format(2, 44100, 16)}, {"LIST", bytesOf("INFOIART")}, {"data", {1, 2, 3, 4, 5, 6, 7, 8}}}),
        riff({{"data", samples}, {"fmt ", format(1, 8000, 8)}}),
        riff({{"junk", {9}}, {"fmt ", format(1, 11025, 12)}, {"data", samples}}),
    };
}

}  // namespace fuzz
