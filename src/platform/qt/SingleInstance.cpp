#include "platform/qt/SingleInstance.h"

#include <unistd.h>

#include <memory>

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace plat::qt {

SingleInstance::SingleInstance() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    name_ = dir + QStringLiteral("/velmoracle-%1").arg(getuid());
}

bool SingleInstance::handedOver() {
    QLocalSocket socket;
    socket.connectToServer(name_);
    if (!socket.waitForConnected(1000)) return false;
    socket.write("raise\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
    return true;
}

void SingleInstance::listen(std::function<void()> onRaise) {
    // Nobody answered: a socket left there is stale.
    QLocalServer::removeServer(name_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(name_)) return;
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this, onRaise] {
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            auto read = [s, request, onRaise] {
                *request += s->readAll();
                if (request->contains("raise\n")) {
                    request->clear();
                    onRaise();
                }
            };
            QObject::connect(s, &QLocalSocket::readyRead, s, read);
            QObject::connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            read();
        }
    });
}

}  // namespace plat::qt
