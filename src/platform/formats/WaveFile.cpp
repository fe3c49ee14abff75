/*
 * Walks the chunks of a RIFF WAVE image in memory to find its format and its samples, which are
 * not copied, so the caller's bytes must outlive the result.
 */
#include "platform/formats/WaveFile.h"

#include <algorithm>
#include <cstring>

#include "platform/formats/LittleEndian.h"

namespace plat {

bool WaveImage::playable() const {
    return formatTag == 1 && (channels == 1 || channels == 2) && sampleRate > 0 &&
           (bitsPerSample == 8 || bitsPerSample == 16);
}

bool readWave(std::span<const std::uint8_t> f, WaveImage& out) {
    out = {};
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (pos + 8 <= f.size()) {
        const std::uint8_t* chunk = f.data() + pos;
        const std::size_t size = u32(f, pos + 4);
        const std::size_t body = pos + 8;
        const std::size_t avail = f.size() - body;
        // The 16 basic format bytes must be both claimed and present; a shorter chunk is passed
        // over like an unknown one.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            out.formatTag = int(u16(f, body));
            out.channels = int(u16(f, body + 2));
            out.sampleRate = int(u32(f, body + 4));
            out.bitsPerSample = int(u16(f, body + 14));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) break;
            // A data chunk that claims more than the file holds plays what is there.
            out.samples = f.subspan(body, std::min(size, avail));
            return true;
        }
        // An odd chunk is followed by a pad byte its size leaves out: size 5 at pos 12 leads to 12
        // + 8 + 5 + 1 = 26.
        pos = body + size + (size & 1);
    }
    // Clears a format that was read before the search failed.
    out = {};
    return false;
}

}  // namespace plat
