#pragma once
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QObject>

#include "platform/qt/UnixSocket.h"

namespace plat::qt {

// Takes connections on a listening socket; every "raise\n" that arrives on one of them calls
// onRaise on the event loop. A connection that stays silent holds nothing up. The socket is
// watched on a thread of its own: the event loop, woken a hundred times a second by the form's
// timer, has no descriptor of it to look at each time.
class RaiseListener {
public:
    RaiseListener(Fd listening, std::function<void()> onRaise);
    ~RaiseListener();
    RaiseListener(const RaiseListener&) = delete;
    RaiseListener& operator=(const RaiseListener&) = delete;

private:
    struct Connection {
        Fd fd;
        std::string pending;
    };

    void watch();
    bool readFrom(Connection& connection);
    void answer(Connection& connection);

    Fd listening_;
    std::function<void()> onRaise_;
    QObject loop_;  // on the event loop's thread: what the watcher hands over runs there
    std::atomic<bool> stopping_ = false;
    std::vector<Connection> connections_;  // the watcher's own
    std::thread watcher_;
};

}  // namespace plat::qt
