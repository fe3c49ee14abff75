#include "platform/qt/EndSignals.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "platform/BackgroundThread.h"

namespace plat::qt {

namespace {

constexpr int Ends[] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};

// Only what is safe inside a signal handler: one byte into the pipe, never waiting.
void onSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void handle(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : Ends) sigaction(s, &action, nullptr);
}

void closePipe() {
    for (int& end : pipeEnds) {
        if (end >= 0) ::close(end);
        end = -1;
    }
}

}  // namespace

EndSignals::EndSignals(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    // Without a thread the signals keep their default: the process ends on the spot.
    waiter_ = startWorker([this] { wait(); }, [this] { closePipe(); });
    if (!waiter_.joinable()) return;
    handle(onSignal);
}

EndSignals::~EndSignals() {
    if (!waiter_.joinable()) return;
    handle(SIG_DFL);
    // The closed end is the waiter's cue to stop.
    ::close(pipeEnds[1]);
    pipeEnds[1] = -1;
    waiter_.join();
    closePipe();
}

void EndSignals::wait() {
    for (;;) {
        char byte;
        const ssize_t n = ::read(pipeEnds[0], &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        QMetaObject::invokeMethod(this, [this] { if (onEnd_) onEnd_(); }, Qt::QueuedConnection);
    }
}

}  // namespace plat::qt
