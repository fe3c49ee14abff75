#pragma once
#include <memory>
#include <span>

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QObject>

#include "platform/Services.h"

namespace plat::qt {

// Where a WAVE image keeps its format and its samples.
struct WaveImage {
    int sampleRate = 0, channels = 0, bitsPerSample = 0, formatTag = 0;
    std::span<const std::uint8_t> samples;
};
// False when the image is not a RIFF WAVE with "fmt " and "data" chunks.
bool parseWave(std::span<const std::uint8_t> file, WaveImage& out);

// Plays WAVE images from memory through the default audio output; silent without one.
class QtSound : public QObject, public SoundOutput {
    Q_OBJECT
public:
    QtSound();
    ~QtSound() override;
    void play(std::span<const std::uint8_t> wave) override;
    void stop() override;

private:
    std::unique_ptr<QAudioSink> sink_;
    QAudioFormat format_;
    std::unique_ptr<QBuffer> buffer_;
};

}  // namespace plat::qt
