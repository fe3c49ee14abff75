#include "platform/qt/RaiseListener.h"

#include <cerrno>
#include <memory>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/BackgroundThread.h"

namespace plat::qt {

namespace {

constexpr std::string_view Request = "raise\n";

}  // namespace

RaiseListener::RaiseListener(Fd listening, std::function<void()> onRaise)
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
    for (;;) {
        watched.assign({{listening_.get(), POLLIN, 0}});
        for (const Connection& c : connections_) watched.push_back({c.fd.get(), POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (stopping_) return;
        // Backwards, so that a connection dropped leaves the others where poll put them.
        for (std::size_t i = connections_.size(); i-- > 0;) {
            if (watched[i + 1].revents && !readFrom(connections_[i])) {
                // Closed on the event loop, after the raises it sent: what arrived came first.
                auto closing = std::make_shared<Fd>(std::move(connections_[i].fd));
                QMetaObject::invokeMethod(&loop_, [closing] { *closing = Fd(); }, Qt::QueuedConnection);
                connections_.erase(connections_.begin() + std::ptrdiff_t(i));
            }
        }
        if (watched[0].revents & POLLIN)
            while (Fd fd = acceptNext(listening_.get())) connections_.push_back({std::move(fd), {}});
    }
}

// False when the client has gone or the connection broke.
bool RaiseListener::readFrom(Connection& connection) {
    char bytes[256];
    for (;;) {
        const ssize_t n = ::read(connection.fd.get(), bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        if (n <= 0) return false;
        connection.pending.append(bytes, static_cast<std::size_t>(n));
        answer(connection);
    }
}

void RaiseListener::answer(Connection& connection) {
    std::string& pending = connection.pending;
    for (auto at = pending.find(Request); at != std::string::npos; at = pending.find(Request)) {
        pending.erase(0, at + Request.size());
        QMetaObject::invokeMethod(&loop_, onRaise_, Qt::QueuedConnection);
    }
    // Only the start of a request split across reads is kept, however much else comes.
    if (pending.size() >= Request.size()) pending.erase(0, pending.size() - (Request.size() - 1));
}

}  // namespace plat::qt
