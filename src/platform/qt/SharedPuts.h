#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QRect>

class QImage;
struct xcb_connection_t;

namespace plat::qt {

// Large rectangles of a window's backing store sent to the X server through a shared-memory
// segment of our own: inside the request the pixels are copied through the socket twice and the
// server regrows its request buffer for each put. The segment is reused once the server has
// answered a round trip sent after the last put, which a step 10 ms later finds answered. Small
// repaints (all of them at rest) stay Qt's, so rest costs no reply and no wake-up more.
class SharedPuts {
public:
    SharedPuts() = default;
    SharedPuts(const SharedPuts&) = delete;
    SharedPuts& operator=(const SharedPuts&) = delete;
    ~SharedPuts();

    // Puts the image's device rectangles at the same places of the X window, one round trip for
    // all; false when the server or the image does not allow it (the caller flushes through Qt then).
    bool put(std::uint32_t window, const QImage& image, const std::vector<QRect>& device);

private:
    bool ready(std::size_t bytes);
    void waitForServer();
    void release();

    xcb_connection_t* c_ = nullptr;
    bool unusable_ = false;
    std::uint32_t segment_ = 0;  // the server's name for it; 0 while none is attached
    std::uint8_t* memory_ = nullptr;
    std::size_t size_ = 0;
    std::uint32_t gc_ = 0;
    std::uint32_t gcWindow_ = 0;
    std::uint8_t depth_ = 0;
    bool waiting_ = false;  // for the answer to the round trip after the last put
    unsigned pending_ = 0;  // its sequence number
};

}  // namespace plat::qt
