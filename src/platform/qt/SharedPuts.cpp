/*
 * Copies rectangles of a 32-bit image into shared memory and asks the X server to put them on a
 * window from there. put() is the way in: ready() first waits until the server is done with the
 * previous batch and enlarges the segment where needed, then the rows are packed and a round trip
 * is sent whose answer frees the memory for reuse. A failure in ready() is remembered, so later
 * calls return false at once.
 */
#include "platform/qt/SharedPuts.h"

#include <cstdlib>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>

namespace plat::qt {

namespace {

// Null where Qt does not run on X11; ready() then gives up for good.
xcb_connection_t* connection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// A ZPixmap of this depth is 32 bits a pixel in the host's byte order, as the image's rows are.
bool rowsMatch(xcb_connection_t* c, std::uint8_t depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
    // A depth missing from the server's list, such as the 0 put() stores when the geometry query
    // fails, gives false.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth) return f.data->bits_per_pixel == 32;
    return false;
}

}  // namespace

SharedPuts::~SharedPuts() { release(); }

void SharedPuts::release() {
    // On a broken connection nothing is sent; only our own mapping is undone.
    if (c_ && !xcb_connection_has_error(c_)) {
        waitForServer();
        if (segment_) xcb_shm_detach(c_, segment_);
        if (gc_) xcb_free_gc(c_, gc_);
        xcb_flush(c_);
    }
    if (memory_) shmdt(memory_);
    memory_ = nullptr;
    // Zeroing gcWindow_ makes the next put() create a new GC, as the old one went with the
    // segment.
    segment_ = gc_ = gcWindow_ = 0;
    size_ = 0;
}

void SharedPuts::waitForServer() {
    if (!waiting_) return;
    // The server works through a connection's requests in order, so this reply means that it has
    // read the pixels of every put before it.
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus_cookie_t{pending_}, nullptr));
    waiting_ = false;
}

// A segment of at least `bytes`, free to write.
bool SharedPuts::ready(std::size_t bytes) {
    if (unusable_) return false;
    if (!c_) {
        c_ = connection();
        const xcb_query_extension_reply_t* shm = c_ ? xcb_get_extension_data(c_, &xcb_shm_id) : nullptr;
        if (!shm || !shm->present) return !(unusable_ = true);
    }
    waitForServer();
    if (size_ >= bytes) return true;
    release();
    // Rounded up to a multiple of 64 KiB, so slightly larger puts fit later: 120000 bytes become
    // 131072.
    const std::size_t size = (bytes + 0xFFFF) & ~std::size_t(0xFFFF);
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return !(unusable_ = true);
    void* at = shmat(id, nullptr, 0);
    const std::uint32_t segment = xcb_generate_id(c_);
    xcb_generic_error_t* error =
        at == reinterpret_cast<void*>(-1) ? nullptr : xcb_request_check(c_, xcb_shm_attach_checked(c_, segment, std::uint32_t(id), 1));
    // Marked for removal at once: the segment goes when both sides let go, however the program ends.
    shmctl(id, IPC_RMID, nullptr);
    if (at == reinterpret_cast<void*>(-1) || error) {
        // A server on another machine, or one that may not read our memory.
        std::free(error);
        if (at != reinterpret_cast<void*>(-1)) shmdt(at);
        return !(unusable_ = true);
    }
    memory_ = static_cast<std::uint8_t*>(at);
    segment_ = segment;
    size_ = size;
    return true;
}

bool SharedPuts::put(std::uint32_t window, const QImage& image, const std::vector<QRect>& device) {
    if (device.empty() || image.depth() != 32) return false;
    std::size_t bytes = 0;
    for (const QRect& r : device) bytes += std::size_t((r & image.rect()).width()) * std::size_t((r & image.rect()).height()) * 4;
    // Comes before the GC check, because growing the segment drops the GC.
    if (!ready(bytes)) return false;
    if (gcWindow_ != window) {
        const auto geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr);
        depth_ = geometry ? geometry->depth : 0;
        std::free(geometry);
        if (!rowsMatch(c_, depth_)) return false;
        if (gc_) xcb_free_gc(c_, gc_);
        gc_ = xcb_generate_id(c_);
        const std::uint32_t noExposures = 0;
        xcb_create_gc(c_, gc_, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
        gcWindow_ = window;
    }
    // Rectangles lie back to back: after one of 100x10 pixels the next starts at byte 4000.
    std::size_t offset = 0;
    for (const QRect& d : device) {
        const QRect r = d & image.rect();
        if (r.isEmpty()) continue;
        const std::size_t rowBytes = std::size_t(r.width()) * 4;
        const std::uint8_t* from = image.constScanLine(r.top()) + std::size_t(r.left()) * 4;
        for (int y = 0; y < r.height(); ++y)
            std::memcpy(memory_ + offset + std::size_t(y) * rowBytes,
                        from + std::size_t(y) * std::size_t(image.bytesPerLine()), rowBytes);
        xcb_shm_put_image(c_, window, gc_, std::uint16_t(r.width()), std::uint16_t(r.height()), 0, 0,
                          std::uint16_t(r.width()), std::uint16_t(r.height()), std::int16_t(r.left()),
                          std::int16_t(r.top()), depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, std::uint32_t(offset));
        offset += rowBytes * std::size_t(r.height());
    }
    // The puts ask for no completion event, so this small request's answer marks their end; it is
    // collected only before the next reuse or release.
    pending_ = xcb_get_input_focus(c_).sequence;
    waiting_ = true;
    xcb_flush(c_);
    return true;
}

}  // namespace plat::qt
