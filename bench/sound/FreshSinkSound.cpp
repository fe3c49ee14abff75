#include "FreshSinkSound.h"

#include <QAudioDevice>
#include <QMediaDevices>

#include "platform/qt/QtSound.h"

namespace soundbench {

FreshSinkSound::~FreshSinkSound() { stop(); }

void FreshSinkSound::play(std::span<const std::uint8_t> wave) {
    stop();
    plat::qt::WaveImage w;
    if (!plat::qt::parseWave(wave, w) || w.formatTag != 1 || w.bitsPerSample != 16) return;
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
    QAudioSink* sink = sink_.get();
    // Played out: close the stream so that an idle program holds none.
    QObject::connect(sink, &QAudioSink::stateChanged, sink, [sink](QAudio::State s) {
        if (s == QAudio::IdleState) sink->stop();
    });
    sink->start(buffer_.get());
}

void FreshSinkSound::stop() {
    sink_.reset();
    buffer_.reset();
}

}  // namespace soundbench
