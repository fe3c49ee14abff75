// Plays marker sounds through one audio path on command, for bench/sound_paths.py.
//   velmoracle_soundpaths qt|sdl|sdlpulse|pulse|none
// Commands on stdin, one a line; each answers one line on stdout:
//   play ID MS   ->  play ID CALL_NS DURATION_NS   (marker ID, MS long, stop-then-play)
//   stop         ->  stop CALL_NS DURATION_NS
//   quit
// CALL_NS is CLOCK_MONOTONIC at the call.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "FreshSinkSound.h"
#include "Marker.h"
#include "SdlQueueSound.h"
#include "platform/pulse/PulseSound.h"

namespace {

// The baseline: the same command loop and timing with no audio work behind it.
class NoSound : public plat::SoundOutput {
public:
    void play(std::span<const std::uint8_t>) override {}
    void stop() override {}
};

// An unknown or missing path gives null, which main turns into the usage text and exit status 2.
std::unique_ptr<plat::SoundOutput> makeOutput(const std::string& path) {
    if (path == "qt") return std::make_unique<soundbench::FreshSinkSound>();
    if (path == "sdl") return std::make_unique<soundbench::SdlQueueSound>();
    if (path == "sdlpulse") return std::make_unique<soundbench::SdlQueueSound>("pulseaudio");
    if (path == "pulse") return std::make_unique<plat::pulse::PulseSound>();
    if (path == "none") return std::make_unique<NoSound>();
    return nullptr;
}

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// The clock is read right beside the call on both sides, so formatting and printing stay out of
// the duration. The flush sends the answer at once even into a pipe, where stdout would otherwise
// hold it back in its buffer.
void timed(const std::string& label, const std::function<void()>& call) {
    const std::int64_t start = monotonicNs();
    call();
    const std::int64_t end = monotonicNs();
    std::printf("%s %lld %lld\n", label.c_str(), (long long)start, (long long)(end - start));
    std::fflush(stdout);
}

class Bench {
public:
    explicit Bench(std::unique_ptr<plat::SoundOutput> out) : out_(std::move(out)) {}

    // False at "quit".
    bool run(const std::string& line) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "play") {
            std::uint32_t id = 0;
            int ms = 0;
            words >> id >> ms;
            play(id, ms);
        } else if (command == "stop") {
            timed("stop", [this] { out_->stop(); });
        }
        // Empty and unknown lines fall through to here: they answer nothing and the loop goes on.
        return command != "quit";
    }

private:
    void play(std::uint32_t id, int ms) {
        // The image being replaced must outlive the call that stops it.
        waves_.push_back(soundbench::markerWave(id, ms));
        // Two images are enough, the new one and the one it replaces. With A and B held, playing C
        // drops A and keeps B until the call has stopped it.
        if (waves_.size() > 2) waves_.pop_front();
        const std::vector<std::uint8_t>& wave = waves_.back();
        timed("play " + std::to_string(id), [&] { out_->play(wave); });
    }

    std::unique_ptr<plat::SoundOutput> out_;
    std::deque<std::vector<std::uint8_t>> waves_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::unique_ptr<plat::SoundOutput> out = makeOutput(argc > 1 ? argv[1] : "");
    if (!out) {
        std::fprintf(stderr, "usage: %s qt|sdl|sdlpulse|pulse|none\n", argv[0]);
        return 2;
    }
    Bench bench(std::move(out));
    std::string pending;
    // A notifier instead of a blocking read keeps Qt's event loop running between commands.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[4096];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        // End of input and a read error both end the program, as "quit" does.
        if (n <= 0) return app.quit();
        pending.append(chunk, std::size_t(n));
        // One read may bring several commands or only part of one, so bytes gather in pending and
        // only whole lines run: "stop\npla" runs stop and leaves "pla" for the next read to
        // complete.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // Lines that follow "quit" in the same chunk are not run.
            if (!bench.run(line)) return app.quit();
        }
    });
    const int status = app.exec();
    return status;
}
