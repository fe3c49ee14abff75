#include "platform/qt/RaiseListener.h"

#include <cerrno>
#include <string_view>

#include <unistd.h>

#include <QSocketNotifier>

namespace plat::qt {

namespace {

constexpr std::string_view Request = "raise\n";

}  // namespace

RaiseListener::RaiseListener(Fd listening, std::function<void()> onRaise)
    : listening_(std::move(listening)), onRaise_(std::move(onRaise)) {
    auto* notifier = new QSocketNotifier(listening_.get(), QSocketNotifier::Read, &notifiers_);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this] { acceptWaiting(); });
}

// The notifiers go before the descriptors they watch.
RaiseListener::~RaiseListener() {
    qDeleteAll(notifiers_.children());
}

void RaiseListener::acceptWaiting() {
    while (Fd fd = acceptNext(listening_.get())) {
        const int key = fd.get();
        auto* notifier = new QSocketNotifier(key, QSocketNotifier::Read, &notifiers_);
        connections_[key] = Connection{std::move(fd), notifier, {}};
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, key] { readFrom(key); });
    }
}

void RaiseListener::readFrom(int fd) {
    char bytes[256];
    for (;;) {
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return;
        if (n <= 0) return drop(fd);  // closed or broken
        auto found = connections_.find(fd);
        if (found == connections_.end()) return;
        found->second.pending.append(bytes, static_cast<std::size_t>(n));
        answer(found->second);
    }
}

void RaiseListener::answer(Connection& connection) {
    std::string& pending = connection.pending;
    for (auto at = pending.find(Request); at != std::string::npos; at = pending.find(Request)) {
        pending.erase(0, at + Request.size());
        onRaise_();
    }
    // Only the start of a request split across reads is kept, however much else comes.
    if (pending.size() >= Request.size()) pending.erase(0, pending.size() - (Request.size() - 1));
}

void RaiseListener::drop(int fd) {
    auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    // Still inside the notifier's own signal: it goes once the loop is back.
    found->second.notifier->setEnabled(false);
    found->second.notifier->deleteLater();
    connections_.erase(found);
}

}  // namespace plat::qt
