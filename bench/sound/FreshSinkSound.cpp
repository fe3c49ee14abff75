#include "FreshSinkSound.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include "platform/formats/WaveFile.h"

namespace soundbench {

FreshSinkSound::~FreshSinkSound() { stop(); }

void FreshSinkSound::play(std::span<const std::uint8_t> wave) {
    stop();
    plat::WaveImage w;
    if (!plat::readWave(wave, w) || !w.playable() || w.bitsPerSample != 16) return;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) return;
    QAudioFormat format;
    format.setSampleRate(w.sampleRate);
    format.setChannelCount(w.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    buffer_ = std::make_unique<QBuffer>();
    buffer_->setData(QByteArray::fromRawData(reinterpret_cast<const char*>(w.samples.data()),
                                             qsizetype(w.samples.size())));
    buffer_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    // Kept until the next call: Qt's idle state comes when the last bytes are handed to the
    // server, and stopping then drops what the server has not played yet.
    sink_->start(buffer_.get());
}

void FreshSinkSound::stop() {
    sink_.reset();
    buffer_.reset();
}

}  // namespace soundbench
