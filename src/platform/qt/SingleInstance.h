#pragma once
#include <functional>
#include <memory>
#include <string>

#include <QString>
#include <QtGlobal>

#include "platform/formats/RaiseRequest.h"
#include "platform/qt/RaiseListener.h"
#include "platform/qt/UnixSocket.h"

namespace plat::qt {

// One running copy per user. The first start takes a lock in a folder of the user's own and
// listens there; a later start finds the lock taken, asks the holder to come forward and ends.
// Where no folder can hold the lock and the socket, the name of an abstract socket of the user
// and the display is the lock, and only the user's own processes are listened to or asked.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    Q_DISABLE_COPY(SingleInstance)
    // True when another copy holds the lock; it was handed the request, made only then, or it
    // never answered (holderSilent).
    bool handedOver(const std::function<RaiseRequest()>& request = [] { return RaiseRequest(); });
    // The copy holding the lock took no request within the bound: it is stopped or hung.
    bool holderSilent() const { return silent_; }
    // Listens for later starts; their requests call onRaise.
    void listen(RaiseListener::OnRaise onRaise);
    // The folders tried when none could hold the lock: this copy cannot know of another.
    QString unusable() const { return lock_ || abstract_ ? QString() : tried_; }

private:
    bool take(const QString& path);
    bool takeRandomFolder(const QString& tmp);
    std::string socketPath() const;
    static std::string abstractName();
    bool handedOverByName(const std::string& line, const std::function<RaiseRequest()>& request);

    Fd folder_;
    QString folderPath_;
    QString tried_;
    Fd lock_;
    bool holder_ = false;
    bool silent_ = false;
    bool abstract_ = false;  // the abstract socket's name is the lock
    Fd abstractListening_;
    std::unique_ptr<RaiseListener> listener_;  // after the lock: it goes while the lock is held
};

}  // namespace plat::qt
