/*
 * Plays a WAVE image held in memory through Qt's default audio output. Each play first stops the
 * previous sound, then parses the image into a format and a view of its samples, which the sink
 * pulls through a buffer. The sink is kept from one sound to the next while the format stays the
 * same; the buffer is made anew.
 */
#include "platform/qt/QtSound.h"

#include <cstring>

#include <QAudioDevice>
#include <QMediaDevices>

#include "platform/LittleEndian.h"

namespace plat::qt {

bool parseWave(std::span<const std::uint8_t> f, WaveImage& out) {
    out = {};
    if (f.size() < 12 || std::memcmp(f.data(), "RIFF", 4) != 0 || std::memcmp(f.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::size_t pos = 12;
    // Eight bytes must remain for a chunk's id and size, which also keeps avail from wrapping
    // below zero.
    while (pos + 8 <= f.size()) {
        const std::uint8_t* chunk = f.data() + pos;
        const std::size_t size = u32(f, pos + 4);
        const std::size_t body = pos + 8;
        const std::size_t avail = f.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            out.formatTag = int(u16(f, pos + 8));
            out.channels = int(u16(f, pos + 10));
            out.sampleRate = int(u32(f, pos + 12));
            out.bitsPerSample = int(u16(f, pos + 22));
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A data chunk that claims more than the file holds plays what is there.
            out.samples = f.subspan(body, std::min(size, avail));
            // The format must come first: samples found before it make the image fail.
            return haveFormat;
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next header at 26.
        pos = body + size + (size & 1);
    }
    return false;
}

QtSound::QtSound() = default;

QtSound::~QtSound() { stop(); }

void QtSound::play(std::span<const std::uint8_t> wave) {
    stop();
    WaveImage w;
    if (!parseWave(wave, w) || w.formatTag != 1 || w.channels <= 0 || w.sampleRate <= 0) return;
    QAudioFormat format;
    format.setSampleRate(w.sampleRate);
    format.setChannelCount(w.channels);
    if (w.bitsPerSample == 16) format.setSampleFormat(QAudioFormat::Int16);
    else if (w.bitsPerSample == 8) format.setSampleFormat(QAudioFormat::UInt8);
    else return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    if (!sink_ || format_ != format) {
        sink_.reset();
        format_ = format;
        sink_ = std::make_unique<QAudioSink>(device, format);
        connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State s) {
            // Idle here means the buffer has run out.
            if (s == QAudio::IdleState && sink_) sink_->stop();
        });
    }
    // The resource memory lives as long as the program: play it where it is.
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(QByteArray::fromRawData(reinterpret_cast<const char*>(w.samples.data()),
                                             qsizetype(w.samples.size())));
    if (!buffer_->open(QIODevice::ReadOnly)) return;
    sink_->start(buffer_.get());
}

void QtSound::stop() {
    // The sink reads from the buffer, so it has to stop before the buffer is destroyed.
    if (sink_ && sink_->state() != QAudio::StoppedState) sink_->stop();
    buffer_.reset();
}

}  // namespace plat::qt
