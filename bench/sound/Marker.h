#pragma once
#include <cstdint>
#include <vector>

namespace soundbench {

constexpr int kRate = 22050;

// Sample n of marker sound id: white noise from a counter hash, so every id is
// uncorrelated with every other and can be found in a recording. sound_paths.py
// computes the same samples.
std::int16_t markerSample(std::uint32_t id, std::uint32_t n);

// A complete WAVE file (PCM, mono, 16 bits, 22050 Hz) holding the marker.
std::vector<std::uint8_t> markerWave(std::uint32_t id, int milliseconds);

}  // namespace soundbench
