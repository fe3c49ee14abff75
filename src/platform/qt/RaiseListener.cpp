#include "platform/qt/RaiseListener.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <utility>

#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

namespace plat::qt {

namespace {

// How long accepting rests when the process has no descriptor left.
constexpr auto ExhaustedPause = std::chrono::milliseconds(100);

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

RaiseListener::RaiseListener(Fd listening, OnRaise onRaise)
    : listening_(std::move(listening)), onRaise_(std::move(onRaise)) {
    accepting_ = new QSocketNotifier(listening_.get(), QSocketNotifier::Read, &notifiers_);
    QObject::connect(accepting_, &QSocketNotifier::activated, accepting_, [this] { acceptWaiting(); });
}

RaiseListener::~RaiseListener() { qDeleteAll(notifiers_.children()); }

void RaiseListener::acceptWaiting() {
    for (;;) {
        if (connections_.size() >= MaxConnections) {
            readFrom(connections_.front());
            drop(0);
        }
        Fd fd = acceptNext(listening_.get());
        if (!fd) {
            if (outOfDescriptors(errno)) pauseAccepting();
            return;
        }
        // Only the user's own processes ask: anyone may connect to an abstract name.
        if (!peerIsSameUser(fd.get())) continue;
        const int key = fd.get();
        auto* notifier = new QSocketNotifier(key, QSocketNotifier::Read, &notifiers_);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, key] { readFrom(key); });
        connections_.push_back({std::move(fd), notifier, {}});
    }
}

void RaiseListener::pauseAccepting() {
    accepting_->setEnabled(false);
    QTimer::singleShot(ExhaustedPause, accepting_, [n = accepting_] { n->setEnabled(true); });
}

void RaiseListener::readFrom(int fd) {
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [fd](const Connection& c) { return c.fd.get() == fd; });
    if (found != connections_.end() && !readFrom(*found)) drop(std::size_t(found - connections_.begin()));
}

void RaiseListener::drop(std::size_t i) {
    // Maybe inside its notifier's own signal: the notifier goes once the loop is back, and the
    // descriptor with it, after the raise it asked for.
    QSocketNotifier* notifier = connections_[i].notifier;
    notifier->setEnabled(false);
    auto closing = std::make_shared<Fd>(std::move(connections_[i].fd));
    QObject::connect(notifier, &QObject::destroyed, [closing] { *closing = Fd(); });
    notifier->deleteLater();
    connections_.erase(connections_.begin() + std::ptrdiff_t(i));
}

// False when the client has gone, the connection broke or it sent more than it may.
bool RaiseListener::readFrom(Connection& connection) {
    char bytes[1024];
    for (;;) {
        const ssize_t n = ::read(connection.fd.get(), bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        const bool open = n > 0 ? connection.reader.feed({bytes, std::size_t(n)}) : n < 0 && errno == EAGAIN;
        if (std::optional<RaiseRequest> request = connection.reader.take()) hand(std::move(*request));
        if (!open || n < 0) return open;
    }
}

void RaiseListener::hand(RaiseRequest request) {
    const bool queued = waiting_.has_value();
    waiting_ = std::move(request);
    if (!queued)
        QMetaObject::invokeMethod(&notifiers_, [this] {
            if (auto request = std::exchange(waiting_, std::nullopt); request && onRaise_) onRaise_(*request);
        }, Qt::QueuedConnection);
}

}  // namespace plat::qt
