#pragma once
#include <cstdint>
#include <span>
#include <thread>

#include "platform/Services.h"
#include "platform/formats/WaveFile.h"

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace plat::pulse {

struct PulseLibrary;

// Plays WAVE images from memory on the PulseAudio (or PipeWire) server, one at a time.
// Each sound gets a stream of its own, fed from the image where it lies. Without a server it
// is silent; a server that goes away or comes later is (re)connected on the next sound.
// The library is loaded and the server called on first use, or ahead on a thread of its own.
class PulseSound : public SoundOutput {
public:
    PulseSound();
    ~PulseSound() override;
    PulseSound(const PulseSound&) = delete;
    PulseSound& operator=(const PulseSound&) = delete;

    // Loads the library and calls the server on a thread; the first sound waits for that.
    void openAhead();
    void play(std::span<const std::uint8_t> wave) override;
    void stop() override;

private:
    void open();
    // Opens, or waits for the thread opening; true when there is a main loop to play on.
    bool opened();
    // Everything below runs with the main loop locked.
    void connect();
    void dropContext();
    void startStream();
    void endStream();
    void feed(std::size_t bytes);
    static void onContextState(pa_context* c, void* self);
    static void onWritable(pa_stream* s, std::size_t bytes, void* self);
    static void onStreamState(pa_stream* s, void* self);
    static void onDrained(pa_stream* s, int success, void* self);

    const PulseLibrary* pa_ = nullptr;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_operation* drain_ = nullptr;
    WaveImage wave_;
    std::size_t fed_ = 0;
    bool pending_ = false;  // a sound waits for the context to be ready
    bool openStarted_ = false;
    std::thread opening_;  // runs open() until the first sound waits for it
};

}  // namespace plat::pulse
