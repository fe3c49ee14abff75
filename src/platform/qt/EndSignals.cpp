#include "platform/qt/EndSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace plat::qt {

namespace {

constexpr int Ends[] = {SIGTERM, SIGINT, SIGHUP};
int pipeEnds[2] = {-1, -1};
volatile std::sig_atomic_t endUnderWay = 0;

// Only what is safe inside a signal handler: one byte into the pipe, never waiting; once the
// end is under way, the signal's own default.
void onSignal(int s) {
    if (endUnderWay) {
        ::signal(s, SIG_DFL);
        ::raise(s);
        return;
    }
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void onOvertime(int) {
    constexpr char said[] = "velmoracle: the end took too long and was cut short\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, said, sizeof said - 1);
    ::_exit(1);
}

void handle(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : Ends) sigaction(s, &action, nullptr);
}

}  // namespace

bool EndSignals::catchEarly() {
    if (pipeEnds[0] >= 0) return true;
    // Without the pipe the signals keep their default: the process ends on the spot.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    handle(onSignal);
    return true;
}

void EndSignals::ending() {
    endUnderWay = 1;
    struct sigaction action {};
    action.sa_handler = onOvertime;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    ::alarm(EndBoundSeconds);
}

EndSignals::EndSignals(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
    if (!catchEarly()) return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &EndSignals::arrived);
    // What came before the loop runs.
    QMetaObject::invokeMethod(this, &EndSignals::arrived, Qt::QueuedConnection);
}

EndSignals::~EndSignals() {
    if (!notifier_) return;
    handle(SIG_DFL);
    delete notifier_;
    for (int& end : pipeEnds) {
        ::close(end);
        end = -1;
    }
}

void EndSignals::arrived() {
    // However many signals came, one end.
    char bytes[16];
    bool came = false;
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) came = true;
    if (came && onEnd_) onEnd_();
}

}  // namespace plat::qt
