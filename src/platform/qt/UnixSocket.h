#pragma once
#include <string>
#include <string_view>

namespace plat::qt {

// An owned file descriptor, closed with its owner.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    ~Fd();
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release();

private:
    int fd_ = -1;
};

// A non-blocking stream socket listening at path, readable by this user only; a file left at
// path is replaced. Invalid when the path is too long or cannot be bound.
Fd listenAt(const std::string& path);

// The next waiting connection, non-blocking; invalid when none waits.
Fd acceptNext(int listening);

// Connects to path and writes all of bytes within timeoutMs; false when nobody listens, the
// listener does not take the connection or the bytes in time, or the connection breaks.
bool sendWithin(const std::string& path, std::string_view bytes, int timeoutMs);

// The same over Linux's abstract socket names: `name` starts with '\0', has no file and so
// needs no folder; anyone may bind a name, which is why the peer's user is checked.
// Listening: invalid with errno EADDRINUSE when the name is bound already.
Fd listenAbstract(const std::string& name);
enum class SendResult { Sent, Failed, OtherUser };
// Sends only to a listener of this same user.
SendResult sendAbstractWithin(const std::string& name, std::string_view bytes, int timeoutMs);

// Whether the process at the other end of a connected socket is this same user's.
bool peerIsSameUser(int fd);

}  // namespace plat::qt
