/*
 * Plays 16-bit waves through one SDL audio device that stays open between sounds. play clears the
 * queue, parses the wave, has open supply a device of that rate and channel count, and queues the
 * samples. open keeps a playing device whose format matches; otherwise it closes the device and
 * starts the audio subsystem again.
 */
#include "SdlQueueSound.h"

#include "platform/formats/WaveFile.h"

namespace soundbench {

SdlQueueSound::SdlQueueSound(const char* driver) {
    // SIGTERM and SIGINT belong to the program, not to SDL's event queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (driver) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver);
}

SdlQueueSound::~SdlQueueSound() { close(); }

void SdlQueueSound::play(std::span<const std::uint8_t> wave) {
    stop();
    plat::WaveImage w;
    if (!plat::readWave(wave, w) || !w.playable() || w.bitsPerSample != 16) return;
    SDL_AudioSpec want{};
    want.freq = w.sampleRate;
    want.format = AUDIO_S16LSB;
    want.channels = Uint8(w.channels);
    want.samples = 512;
    if (!open(want)) return;
    // SDL copies the samples into its queue, so w may go when play returns.
    SDL_QueueAudio(device_, w.samples.data(), Uint32(w.samples.size()));
}

void SdlQueueSound::stop() {
    if (device_) SDL_ClearQueuedAudio(device_);
}

bool SdlQueueSound::open(const SDL_AudioSpec& want) {
    const bool same = want.freq == spec_.freq && want.channels == spec_.channels;
    if (device_ && same && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING) return true;
    // A lost server leaves the driver's own connection dead too: start the driver afresh.
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // The null callback selects queue mode. With no format changes allowed, SDL converts for the
    // hardware itself and the queue takes samples exactly as want describes them.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) {
        close();
        return false;
    }
    spec_ = want;
    // A new device starts paused; left so, it would be silent and fail the PLAYING test above on
    // the next play.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlQueueSound::close() {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    spec_ = {};
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace soundbench
