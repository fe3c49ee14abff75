#pragma once
#include <functional>
#include <map>
#include <string>

#include <QObject>

#include "platform/qt/UnixSocket.h"

class QSocketNotifier;

namespace plat::qt {

// Takes connections on a listening socket from the event loop; every "raise\n" that arrives
// on one of them calls onRaise. A connection that stays silent holds nothing up.
class RaiseListener {
public:
    RaiseListener(Fd listening, std::function<void()> onRaise);
    ~RaiseListener();
    RaiseListener(const RaiseListener&) = delete;
    RaiseListener& operator=(const RaiseListener&) = delete;

private:
    struct Connection {
        Fd fd;
        QSocketNotifier* notifier = nullptr;
        std::string pending;
    };

    void acceptWaiting();
    void readFrom(int fd);
    void answer(Connection& connection);
    void drop(int fd);

    Fd listening_;
    std::function<void()> onRaise_;
    QObject notifiers_;  // parent of every notifier: those left are deleted with the listener
    std::map<int, Connection> connections_;
};

}  // namespace plat::qt
