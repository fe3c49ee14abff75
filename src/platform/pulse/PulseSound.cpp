#include "platform/pulse/PulseSound.h"

#include <algorithm>

#include "platform/BackgroundThread.h"
#include "platform/pulse/PulseLibrary.h"

namespace plat::pulse {

namespace {

class Locked {
public:
    Locked(const PulseLibrary& pa, pa_threaded_mainloop* loop) : pa_(pa), loop_(loop) {
        pa_.threaded_mainloop_lock(loop_);
    }
    ~Locked() { pa_.threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    const PulseLibrary& pa_;
    pa_threaded_mainloop* loop_;
};

// Short enough that a press is heard at once, long enough to ride out a busy moment.
constexpr std::uint32_t TargetMs = 60;

void leaveAlone(void*) {}

}  // namespace

PulseSound::PulseSound() = default;

PulseSound::~PulseSound() {
    if (opening_.joinable()) opening_.join();
    if (!loop_) return;
    {
        Locked lock(*pa_, loop_);
        endStream();
        dropContext();
    }
    pa_->threaded_mainloop_stop(loop_);
    pa_->threaded_mainloop_free(loop_);
}

void PulseSound::openAhead() {
    if (openStarted_) return;
    openStarted_ = true;
    // Not given way to the main thread: the sound library's own thread, started from this one,
    // would inherit the lower priority and could not take it back.
    const auto openNow = [this] { open(); };
    opening_ = startWorker(openNow, openNow);
}

void PulseSound::open() {
    pa_ = PulseLibrary::load();
    if (!pa_) return;
    loop_ = pa_->threaded_mainloop_new();
    if (loop_ && pa_->threaded_mainloop_start(loop_) < 0) {
        pa_->threaded_mainloop_free(loop_);
        loop_ = nullptr;
    }
    if (!loop_) return;
    Locked lock(*pa_, loop_);
    connect();
}

bool PulseSound::opened() {
    if (!openStarted_) {
        openStarted_ = true;
        open();
    }
    if (opening_.joinable()) opening_.join();
    return loop_ != nullptr;
}

void PulseSound::play(std::span<const std::uint8_t> wave) {
    if (!opened()) return;
    Locked lock(*pa_, loop_);
    endStream();
    if (!readWave(wave, wave_) || !wave_.playable() || wave_.samples.empty()) return;
    pending_ = true;
    if (!context_) connect();
    if (context_ && pa_->context_get_state(context_) == PA_CONTEXT_READY) startStream();
}

void PulseSound::stop() {
    if (!opened()) return;
    Locked lock(*pa_, loop_);
    endStream();
}

void PulseSound::connect() {
    pa_mainloop_api* api = pa_->threaded_mainloop_get_api(loop_);
    context_ = pa_->context_new(api, "Velmoracle");
    if (!context_) return;
    pa_->context_set_state_callback(context_, &PulseSound::onContextState, this);
    // Never start a sound server of our own: the desktop provides one or there is none.
    if (pa_->context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) dropContext();
}

void PulseSound::dropContext() {
    if (!context_) return;
    pa_->context_set_state_callback(context_, nullptr, nullptr);
    pa_->context_disconnect(context_);
    pa_->context_unref(context_);
    context_ = nullptr;
}

void PulseSound::onContextState(pa_context* c, void* p) {
    auto* self = static_cast<PulseSound*>(p);
    switch (self->pa_->context_get_state(c)) {
    case PA_CONTEXT_READY:
        if (self->pending_ && !self->stream_) self->startStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The server went away: the next sound connects again.
        self->endStream();
        self->dropContext();
        break;
    default:
        break;
    }
}

void PulseSound::startStream() {
    pending_ = false;
    pa_sample_spec spec{};
    spec.format = wave_.bitsPerSample == 16 ? PA_SAMPLE_S16LE : PA_SAMPLE_U8;
    spec.rate = std::uint32_t(wave_.sampleRate);
    spec.channels = std::uint8_t(wave_.channels);
    stream_ = pa_->stream_new(context_, "Velmoracle", &spec, nullptr);
    if (!stream_) return;
    pa_buffer_attr attr;
    attr.maxlength = std::uint32_t(-1);
    attr.tlength = std::uint32_t(pa_->usec_to_bytes(TargetMs * 1000, &spec));
    attr.prebuf = std::uint32_t(-1);
    attr.minreq = std::uint32_t(-1);
    attr.fragsize = std::uint32_t(-1);
    fed_ = 0;
    pa_->stream_set_state_callback(stream_, &PulseSound::onStreamState, this);
    pa_->stream_set_write_callback(stream_, &PulseSound::onWritable, this);
    if (pa_->stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr) < 0)
        endStream();
}

void PulseSound::onWritable(pa_stream* s, std::size_t bytes, void* p) {
    auto* self = static_cast<PulseSound*>(p);
    if (s == self->stream_) self->feed(bytes);
}

void PulseSound::feed(std::size_t bytes) {
    const std::size_t left = wave_.samples.size() - fed_;
    const std::size_t frame = std::size_t(wave_.channels * wave_.bitsPerSample / 8);
    const std::size_t n = std::min(bytes, left) / frame * frame;
    // The image is the program's resource memory, which outlives the stream: no copy.
    if (n > 0 && pa_->stream_write(stream_, wave_.samples.data() + fed_, n, &leaveAlone, 0, PA_SEEK_RELATIVE) == 0)
        fed_ += n;
    if (wave_.samples.size() - fed_ < frame && !drain_) {
        pa_->stream_set_write_callback(stream_, nullptr, nullptr);
        drain_ = pa_->stream_drain(stream_, &PulseSound::onDrained, this);
    }
}

void PulseSound::onDrained(pa_stream* s, int, void* p) {
    auto* self = static_cast<PulseSound*>(p);
    if (s != self->stream_) return;
    self->pa_->operation_unref(self->drain_);
    self->drain_ = nullptr;
    self->endStream();
}

void PulseSound::onStreamState(pa_stream* s, void* p) {
    // A stream cut while the server was still creating it could not be disconnected then.
    auto* self = static_cast<PulseSound*>(p);
    if (s != self->stream_ && self->pa_->stream_get_state(s) == PA_STREAM_READY) self->pa_->stream_disconnect(s);
}

void PulseSound::endStream() {
    pending_ = false;
    if (drain_) {
        pa_->operation_cancel(drain_);
        pa_->operation_unref(drain_);
        drain_ = nullptr;
    }
    if (!stream_) return;
    pa_->stream_set_write_callback(stream_, nullptr, nullptr);
    // Disconnecting drops what the server still holds: the sound stops at once.
    pa_->stream_disconnect(stream_);
    pa_->stream_unref(stream_);
    stream_ = nullptr;
}

}  // namespace plat::pulse
