#pragma once
#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "platform/qt/UnixSocket.h"

namespace plat::qt {

class RaiseListener;

// One running copy per user. The first start takes a lock in a folder of the user's own and
// listens there; a later start finds the lock taken, asks the holder to come forward and ends.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    // True when another copy holds the lock; it was asked to raise its window.
    bool handedOver();
    // Listens for later starts; each one calls onRaise.
    void listen(std::function<void()> onRaise);

    // The folder for the lock and the socket: the runtime folder when it is the user's own,
    // else a checked folder under the temporary folder; empty when neither can be had.
    static QString privateFolder();

private:
    bool askHolderToRaise() const;
    std::string socketPath() const;

    QString folder_;
    Fd lock_;
    std::unique_ptr<RaiseListener> listener_;  // after the lock: it goes while the lock is held
};

}  // namespace plat::qt
