#pragma once
#include <SDL.h>

#include "platform/Services.h"

namespace soundbench {

// Candidate: one SDL2 audio device fed through its queue; stop clears the queue.
// A lost device (server gone) is reopened on the next play, never in a loop.
class SdlQueueSound : public plat::SoundOutput {
public:
    // driver: one SDL audio driver to use ("pulseaudio"), or null for SDL's own order.
    explicit SdlQueueSound(const char* driver = nullptr);
    ~SdlQueueSound() override;
    void play(std::span<const std::uint8_t> wave) override;
    void stop() override;

private:
    bool open(const SDL_AudioSpec& want);
    void close();

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
};

}  // namespace soundbench
