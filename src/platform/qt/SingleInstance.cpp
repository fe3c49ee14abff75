#include "platform/qt/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace plat::qt {

namespace {

constexpr int AnswerMs = 1000;      // a running copy answers at once; a stopped one never does
constexpr int StartingMs = 5000;    // how long the holder of the lock may take to listen
constexpr int SharedFolderMs = 1000;  // how long another may hold the temporary folder's lock
constexpr char LockName[] = "velmoracle.lock";
constexpr char SocketName[] = "velmoracle.socket";

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// A folder that only this user can reach: ours, a real folder, mode 0700. Looked at through
// the descriptor it is then used by, so it cannot be swapped in between.
Fd openPrivateFolder(const QString& path) {
    Fd fd(::open(encoded(path).constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!fd || fstat(fd.get(), &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077) != 0) return {};
    return fd;
}

// The lock file in the folder: a plain file of ours, made when missing.
Fd openLock(int folder) {
    Fd fd(::openat(folder, LockName, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    struct stat st {};
    if (!fd || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) return {};
    return fd;
}

// Waits for an exclusive lock on fd; false when not had within ms.
bool lockWithin(int fd, int ms) {
    QElapsedTimer waited;
    waited.start();
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EINTR && (errno != EWOULDBLOCK || waited.elapsed() > ms)) return false;
        QThread::msleep(10);
    }
    return true;
}

}  // namespace

SingleInstance::SingleInstance() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A missing runtime folder is made now, as the sound library would make it later:
    // every copy must come to the same choice.
    if (!runtime.isEmpty() && !QFileInfo::exists(runtime) && QDir().mkpath(QFileInfo(runtime).path()))
        mkdir(encoded(runtime).constData(), 0700);
    if (!runtime.isEmpty() && take(runtime)) return;
    const QString tmp = QDir::tempPath();
    const QString fallback = tmp + QStringLiteral("/velmoracle-%1").arg(getuid());
    mkdir(encoded(fallback).constData(), 0700);
    if (take(fallback)) return;
    takeRandomFolder(tmp);
}

SingleInstance::~SingleInstance() {
    if (!listener_ || abstract_) return;
    listener_.reset();
    ::unlinkat(folder_.get(), SocketName, 0);
}

bool SingleInstance::take(const QString& path) {
    tried_ += (tried_.isEmpty() ? QString() : QStringLiteral("、")) + path;
    Fd folder = openPrivateFolder(path);
    Fd lock = folder ? openLock(folder.get()) : Fd();
    if (!lock) return false;
    folder_ = std::move(folder);
    folderPath_ = path;
    lock_ = std::move(lock);
    return true;
}

// Someone else has the usual name: a folder of ours with a random part, found again by every
// copy as the first of ours in name order. Looking and making are one step under a lock on
// the temporary folder, so that two starts at once come to the same one.
bool SingleInstance::takeRandomFolder(const QString& tmp) {
    const QString prefix = QStringLiteral("velmoracle-%1-").arg(getuid());
    Fd shared(::open(encoded(tmp).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!shared) return false;
    const bool serialised = lockWithin(shared.get(), SharedFolderMs);
    const QStringList existing =
        QDir(tmp).entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    bool taken = false;
    for (const QString& name : existing)
        if ((taken = take(tmp + QLatin1Char('/') + name))) break;
    if (!taken) {
        QByteArray pattern = encoded(tmp + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
        taken = mkdtemp(pattern.data()) && take(QFile::decodeName(pattern));
    }
    if (serialised) flock(shared.get(), LOCK_UN);
    return taken;
}

bool SingleInstance::handedOver(const std::function<RaiseRequest()>& request) {
    std::string line;
    if (!lock_) return handedOverByName(line, request);
    // The kernel's lock on an open file: it goes with its process however that ends, so a lock
    // left by a crash is taken at once; and taking it writes nothing to the disk.
    QElapsedTimer waited;
    waited.start();
    while (flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            lock_ = Fd();  // a lock the folder cannot hold
            return handedOverByName(line, request);
        }
        if (line.empty()) line = requestLine(request());
        if (sendWithin(socketPath(), line, AnswerMs) ||
            sendAbstractWithin(abstractName(), line, AnswerMs) == SendResult::Sent)
            return true;
        // The holder is still starting: it listens once its window is on the way. One that
        // holds the lock and never listens is alive all the same (the lock goes with its
        // process): it is stopped or hung, and a second copy would fight it for the settings.
        if (waited.elapsed() > StartingMs) return silent_ = true;
        QThread::msleep(20);
    }
    holder_ = true;
    return false;
}

// The name is taken by binding it, so that binding is the lock; it goes with the process. A
// name another user took is not asked: this copy cannot know of another then.
bool SingleInstance::handedOverByName(const std::string& line, const std::function<RaiseRequest()>& request) {
    const std::string name = abstractName();
    QElapsedTimer waited;
    waited.start();
    std::string asked = line;
    for (;;) {
        Fd listening = listenAbstract(name);
        if (listening) {
            abstract_ = true;
            holder_ = true;
            abstractListening_ = std::move(listening);
            return false;
        }
        if (errno != EADDRINUSE) break;
        if (asked.empty()) asked = requestLine(request());
        const SendResult sent = sendAbstractWithin(name, asked, AnswerMs);
        if (sent == SendResult::Sent) return abstract_ = true;
        if (sent == SendResult::OtherUser) break;
        if (waited.elapsed() > StartingMs) return abstract_ = silent_ = true;
        QThread::msleep(20);
    }
    tried_ += QStringLiteral("、") + QString::fromStdString(name.substr(1)) + QStringLiteral("（抽象ソケット）");
    return false;
}

std::string SingleInstance::abstractName() {
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
    return std::string(1, '\0') + QStringLiteral("velmoracle-%1-%2").arg(getuid()).arg(display).toStdString();
}

// Through the folder's descriptor, so that a folder of any length has a short socket address.
std::string SingleInstance::socketPath() const {
    const std::string viaDescriptor = "/proc/self/fd/" + std::to_string(folder_.get());
    if (::access(viaDescriptor.c_str(), X_OK) == 0) return viaDescriptor + '/' + SocketName;
    return (encoded(folderPath_) + '/' + SocketName).toStdString();
}

void SingleInstance::listen(RaiseListener::OnRaise onRaise) {
    if (!holder_) return;
    if (abstractListening_) {
        listener_ = std::make_unique<RaiseListener>(std::move(abstractListening_), std::move(onRaise));
        return;
    }
    // Holding the lock, whatever socket is there was left by a copy that ended. A folder that
    // holds the lock but takes no socket (its last inode went to the lock file) has the
    // abstract name listen instead.
    Fd listening = listenAt(socketPath());
    if (!listening) listening = listenAbstract(abstractName());
    if (listening) listener_ = std::make_unique<RaiseListener>(std::move(listening), std::move(onRaise));
}

}  // namespace plat::qt
