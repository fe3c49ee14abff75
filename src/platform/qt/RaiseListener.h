#pragma once
#include <functional>
#include <optional>
#include <vector>

#include <QObject>

#include "platform/formats/RaiseRequest.h"
#include "platform/qt/UnixSocket.h"

class QSocketNotifier;

namespace plat::qt {

// Takes connections on a listening socket; the requests that arrive on them call onRaise on the
// event loop, once for as many as came meanwhile, with the latest. A connection that stays
// silent or floods holds nothing up.
class RaiseListener {
public:
    using OnRaise = std::function<void(const RaiseRequest&)>;
    // Connections held at once; the oldest makes room for a new one.
    static constexpr std::size_t MaxConnections = 32;

    RaiseListener(Fd listening, OnRaise onRaise);
    ~RaiseListener();
    RaiseListener(const RaiseListener&) = delete;
    RaiseListener& operator=(const RaiseListener&) = delete;

private:
    struct Connection {
        Fd fd;
        QSocketNotifier* notifier = nullptr;
        RaiseReader reader;
    };

    void acceptWaiting();
    void pauseAccepting();
    void readFrom(int fd);
    bool readFrom(Connection& connection);
    void drop(std::size_t i);
    void hand(RaiseRequest request);

    Fd listening_;
    OnRaise onRaise_;
    QObject notifiers_;  // parent of the notifiers: they go before the descriptors they watch
    QSocketNotifier* accepting_ = nullptr;
    std::optional<RaiseRequest> waiting_;  // the latest, not yet delivered
    std::vector<Connection> connections_;  // oldest first
};

}  // namespace plat::qt
