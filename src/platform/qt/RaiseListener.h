#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <QObject>

#include "platform/formats/RaiseRequest.h"
#include "platform/qt/UnixSocket.h"

namespace plat::qt {

// Takes connections on a listening socket; the requests that arrive on them call onRaise on the
// event loop, once for as many as came meanwhile, with the latest. A connection that stays
// silent or floods holds nothing up. The socket is watched on a thread of its own: the event
// loop, woken a hundred times a second by the form's timer, has no descriptor of it to look at
// each time.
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
    using Clock = std::chrono::steady_clock;
    struct Connection {
        Fd fd;
        RaiseReader reader;
    };

    void watch();
    void acceptWaiting();
    void drop(std::size_t i);
    bool readFrom(Connection& connection);
    void hand(RaiseRequest request);
    void deliver();

    Fd listening_;
    OnRaise onRaise_;
    QObject loop_;  // on the event loop's thread: what the watcher hands over runs there
    std::atomic<bool> stopping_ = false;
    std::mutex handing_;
    std::optional<RaiseRequest> waiting_;  // under handing_: the latest, not yet delivered
    std::vector<Connection> connections_;  // the watcher's own, oldest first
    std::optional<Clock::time_point> pausedUntil_;  // no descriptor was left to accept with
    std::thread watcher_;
};

}  // namespace plat::qt
