/*
 * Opens, accepts and writes to Unix stream sockets, named either by a file path or by an abstract
 * name, without blocking past a time limit. Listeners are bound and handed back as an owned
 * descriptor; senders turn their timeout into one deadline, then connect and write against it.
 * Every wait recomputes what remains of that deadline, so retries and interruptions do not extend
 * it. Over an abstract name, the peer's user is checked between connecting and writing.
 */
#include "platform/qt/UnixSocket.h"

#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstring>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace plat::qt {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int SocketFlags = SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK;

// The address's length: an abstract name ends where its bytes do.
socklen_t abstractAddressOf(const std::string& name, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // An abstract name has no terminator, so it may fill sun_path completely; 0 tells the caller
    // that the name is unusable.
    if (name.size() < 2 || name[0] != '\0' || name.size() > sizeof address.sun_path) return 0;
    std::memcpy(address.sun_path, name.data(), name.size());
    // The length must be exact, since any zero bytes counted after the name would belong to it. A
    // '\0' followed by two letters gives the offset of sun_path plus 3.
    return socklen_t(offsetof(sockaddr_un, sun_path) + name.size());
}

bool addressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too: the last byte stays zero to end the string.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

int msLeft(Clock::time_point deadline) {
    // Rounded up, so 0.3 ms left waits 1 ms instead of polling in a busy loop. A passed deadline
    // gives 0, never a negative number, which poll would take as no limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for events on fd until the deadline; false when the time ran out or poll failed.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, msLeft(deadline));
        // An error or hang-up also counts as ready; the caller's next socket call reports it.
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

bool connectBy(int fd, const sockaddr_un& address, Clock::time_point deadline, socklen_t size = sizeof(sockaddr_un)) {
    const auto* raw = reinterpret_cast<const sockaddr*>(&address);
    for (;;) {
        if (::connect(fd, raw, size) == 0) return true;
        if (errno == EINTR) continue;
        // A full backlog: the listener is alive but slow; it cannot be polled for, only retried.
        if (errno == EAGAIN && msLeft(deadline) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // The connection is still being made: writability marks its end, whether it succeeded or
        // failed, and SO_ERROR tells which.
        if (errno != EINPROGRESS || !waitFor(fd, POLLOUT, deadline)) return false;
        int error = 0;
        socklen_t errorSize = sizeof error;
        return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &errorSize) == 0 && error == 0;
    }
}

bool writeAll(int fd, std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // With MSG_NOSIGNAL a closed peer gives an error here instead of a SIGPIPE, which would
        // end the process by default.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // The deadline is consulted only when the socket's buffer is full; bytes that fit at
            // once go out even after it.
            if (!waitFor(fd, POLLOUT, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        // The source is left at -1, so its destructor does not close the descriptor now owned
        // here.
        fd_ = other.release();
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

int Fd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

Fd listenAt(const std::string& path) {
    sockaddr_un address;
    if (!addressOf(path, address)) return {};
    Fd fd(::socket(AF_UNIX, SocketFlags, 0));
    if (!fd) return {};
    ::unlink(path.c_str());
    // Nobody can connect between bind and listen, so the mode is set before anyone could.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd.get(), SOMAXCONN) != 0) {
        ::unlink(path.c_str());
        return {};
    }
    return fd;
}

Fd acceptNext(int listening) {
    for (;;) {
        // On Linux an accepted socket does not inherit the listener's flags, so they are given
        // again.
        const int fd = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) return Fd(fd);
        // A client that gave up before being taken leaves nothing to read; look at the next.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return {};
    }
}

bool sendWithin(const std::string& path, std::string_view bytes, int timeoutMs) {
    sockaddr_un address;
    if (!addressOf(path, address)) return false;
    Fd fd(::socket(AF_UNIX, SocketFlags, 0));
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    return fd && connectBy(fd.get(), address, deadline) && writeAll(fd.get(), bytes, deadline);
}

Fd listenAbstract(const std::string& name) {
    sockaddr_un address;
    const socklen_t size = abstractAddressOf(name, address);
    if (size == 0) {
        // No system call has failed here, so errno is set by hand; callers can tell a bad name
        // from one already bound.
        errno = EINVAL;
        return {};
    }
    Fd fd(::socket(AF_UNIX, SocketFlags, 0));
    if (!fd || ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        ::listen(fd.get(), SOMAXCONN) != 0)
        return {};
    return fd;
}

SendResult sendAbstractWithin(const std::string& name, std::string_view bytes, int timeoutMs) {
    sockaddr_un address;
    const socklen_t size = abstractAddressOf(name, address);
    Fd fd(::socket(AF_UNIX, SocketFlags, 0));
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (size == 0 || !fd || !connectBy(fd.get(), address, deadline, size)) return SendResult::Failed;
    // Checked before the first byte is written, so another user's listener receives nothing of the
    // request.
    if (!peerIsSameUser(fd.get())) return SendResult::OtherUser;
    return writeAll(fd.get(), bytes, deadline) ? SendResult::Sent : SendResult::Failed;
}

bool peerIsSameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // Credentials that cannot be read count as another user's.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

}  // namespace plat::qt
