#pragma once
#include <cstdint>
#include <span>

namespace plat {

// Where a WAVE image keeps its format and its samples.
struct WaveImage {
    int sampleRate = 0, channels = 0, bitsPerSample = 0, formatTag = 0;
    std::span<const std::uint8_t> samples;  // inside the file's own bytes

    // Integer PCM of 8 or 16 bits, mono or stereo: what the sound output plays.
    bool playable() const;
};

// False when the image is not a RIFF WAVE with a "fmt " chunk before its "data" chunk.
bool readWave(std::span<const std::uint8_t> file, WaveImage& out);

}  // namespace plat
