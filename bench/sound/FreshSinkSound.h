#pragma once
#include <memory>

#include <QAudioSink>
#include <QBuffer>

#include "platform/Services.h"

namespace soundbench {

// Candidate: a new QAudioSink for every sound, dropped on stop.
class FreshSinkSound : public plat::SoundOutput {
public:
    ~FreshSinkSound() override;
    void play(std::span<const std::uint8_t> wave) override;
    void stop() override;

private:
    std::unique_ptr<QAudioSink> sink_;
    std::unique_ptr<QBuffer> buffer_;
};

}  // namespace soundbench
