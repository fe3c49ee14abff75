#include "platform/qt/RaiseListener.h"

#include <cerrno>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/BackgroundThread.h"

namespace plat::qt {

namespace {

// How long accepting rests when the process has no descriptor left.
constexpr auto ExhaustedPause = std::chrono::milliseconds(100);

bool outOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

}  // namespace

RaiseListener::RaiseListener(Fd listening, OnRaise onRaise)
    : listening_(std::move(listening)), onRaise_(std::move(onRaise)) {
    // Without a thread nobody can ask this copy to come forward; it runs on all the same.
    watcher_ = startWorker([this] { watch(); });
}

RaiseListener::~RaiseListener() {
    if (!watcher_.joinable()) return;
    stopping_ = true;
    // A listening socket shut down wakes whoever waits on it.
    ::shutdown(listening_.get(), SHUT_RDWR);
    watcher_.join();
}

void RaiseListener::watch() {
    std::vector<pollfd> watched;
    while (!stopping_) {
        const bool paused = pausedUntil_ && Clock::now() < *pausedUntil_;
        // Paused, the listener is still watched for its shutdown, not for connections.
        watched.assign({{listening_.get(), short(paused ? 0 : POLLIN), 0}});
        for (const Connection& c : connections_) watched.push_back({c.fd.get(), POLLIN, 0});
        const int timeout = paused ? int(std::chrono::ceil<std::chrono::milliseconds>(*pausedUntil_ - Clock::now()).count()) : -1;
        if (::poll(watched.data(), watched.size(), timeout) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (stopping_) return;
        // Backwards, so that a connection dropped leaves the others where poll put them.
        const std::size_t polled = watched.size() - 1;
        bool dropped = false;
        for (std::size_t i = polled; i-- > 0;) {
            if (watched[i + 1].revents && !readFrom(connections_[i])) {
                drop(i);
                dropped = true;
            }
        }
        if (dropped) pausedUntil_.reset();
        if (watched[0].revents & POLLIN) acceptWaiting();
    }
}

void RaiseListener::acceptWaiting() {
    pausedUntil_.reset();
    for (;;) {
        if (connections_.size() >= MaxConnections) {
            readFrom(connections_.front());
            drop(0);
        }
        Fd fd = acceptNext(listening_.get());
        if (!fd) {
            if (outOfDescriptors(errno)) pausedUntil_ = Clock::now() + ExhaustedPause;
            return;
        }
        connections_.push_back({std::move(fd), {}});
    }
}

void RaiseListener::drop(std::size_t i) {
    // Closed on the event loop, after the raise it asked for: what arrived came first.
    auto closing = std::make_shared<Fd>(std::move(connections_[i].fd));
    QMetaObject::invokeMethod(&loop_, [closing] { *closing = Fd(); }, Qt::QueuedConnection);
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
    std::lock_guard lock(handing_);
    const bool queued = waiting_.has_value();
    waiting_ = std::move(request);
    if (!queued) QMetaObject::invokeMethod(&loop_, [this] { deliver(); }, Qt::QueuedConnection);
}

void RaiseListener::deliver() {
    std::optional<RaiseRequest> request;
    {
        std::lock_guard lock(handing_);
        request.swap(waiting_);
    }
    if (request && onRaise_) onRaise_(*request);
}

}  // namespace plat::qt
