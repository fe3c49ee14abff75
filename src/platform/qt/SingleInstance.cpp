#include "platform/qt/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/qt/RaiseListener.h"
#include "platform/qt/UnixSocket.h"

namespace plat::qt {

namespace {

// A folder that only this user can reach: ours, a real folder, mode 0700.
bool isOwnPrivateFolder(const QString& path) {
    struct stat st {};
    if (path.isEmpty() || lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

constexpr int AnswerMs = 1000;      // a running copy answers at once; a stopped one never does
constexpr int StartingMs = 5000;    // how long the holder of the lock may take to listen

}  // namespace

QString SingleInstance::privateFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A missing runtime folder is made now, as the sound library would make it later:
    // every copy must come to the same choice.
    if (!runtime.isEmpty() && !QFileInfo::exists(runtime) && QDir().mkpath(QFileInfo(runtime).path()))
        mkdir(QFile::encodeName(runtime).constData(), 0700);
    if (isOwnPrivateFolder(runtime)) return runtime;
    const QString fallback = QDir::tempPath() + QStringLiteral("/velmoracle-%1").arg(getuid());
    mkdir(QFile::encodeName(fallback).constData(), 0700);
    return isOwnPrivateFolder(fallback) ? fallback : QString();
}

SingleInstance::SingleInstance() : folder_(privateFolder()) {}

SingleInstance::~SingleInstance() {
    if (!listener_) return;
    listener_.reset();
    ::unlink(socketPath().c_str());
}

bool SingleInstance::handedOver() {
    if (folder_.isEmpty()) return false;
    // The kernel's lock on an open file: it goes with its process however that ends, so a lock
    // left by a crash is taken at once; and taking it writes nothing to the disk.
    Fd lock(::open(QFile::encodeName(folder_ + QStringLiteral("/velmoracle.lock")).constData(),
                   O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock) return false;
    QElapsedTimer waited;
    waited.start();
    while (flock(lock.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return false;
        if (askHolderToRaise()) return true;
        // The holder is still starting: it listens once its window is on the way.
        if (waited.elapsed() > StartingMs) return true;
        QThread::msleep(20);
    }
    lock_ = std::move(lock);
    return false;
}

bool SingleInstance::askHolderToRaise() const {
    return sendWithin(socketPath(), "raise\n", AnswerMs);
}

std::string SingleInstance::socketPath() const {
    return QFile::encodeName(folder_ + QStringLiteral("/velmoracle.socket")).toStdString();
}

void SingleInstance::listen(std::function<void()> onRaise) {
    if (!lock_) return;
    // Holding the lock, whatever socket is there was left by a copy that ended.
    Fd listening = listenAt(socketPath());
    if (listening) listener_ = std::make_unique<RaiseListener>(std::move(listening), std::move(onRaise));
}

}  // namespace plat::qt
