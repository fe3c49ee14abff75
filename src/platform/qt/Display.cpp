#include "platform/qt/Display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include <sys/socket.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <QWindow>

namespace plat::qt {

namespace {

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

xcb_connection_t* qtConnection() {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto r = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t w) {
    const auto geometry = reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

// The property's bytes; empty when it is missing.
std::string property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    const auto r = reply(xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 256), nullptr));
    if (!r || r->type != type) return {};
    return {static_cast<const char*>(xcb_get_property_value(r.get())), std::size_t(xcb_get_property_value_length(r.get()))};
}

// The compositing manager's selection on the screen Qt opened.
xcb_atom_t compositingSelection(xcb_connection_t* c) {
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    if (const char* name = std::getenv("DISPLAY"); name && xcb_parse_display(name, &host, &display, &screen))
        std::free(host);
    return atom(c, ("_NET_WM_CM_S" + std::to_string(screen)).c_str());
}

std::function<void()>& lastBeforeExit() {
    static std::function<void()> last;
    return last;
}

}  // namespace

void preferX11() {
    // A Wayland client can neither place nor drag its own window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

void chooseRepaintTransport() {
    // Qt's repaints go to the X server inside the request: through Qt's shared memory the
    // program waits for the server's answer before it draws again where it last sent, a second
    // wake-up for every step at rest. The form's own drawings take shared memory of their own
    // where it pays (QtWindow::flushDrawn, bench/README.md).
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", QByteArrayLiteral("1"));
}

void widenXConnection() {
    // A local socket takes more only while at most a quarter of its buffer waits to be read: with
    // the default buffer a step's repaints would wait for the X server a few times a second. The
    // kernel doubles what is asked for, up to twice its limit (212992 unless raised).
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    const int bytes = 212992;
    setsockopt(xcb_get_file_descriptor(x11->connection()), SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

std::string windowManagerName() {
    xcb_connection_t* c = qtConnection();
    if (!c) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::string check = property(c, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() != sizeof(xcb_window_t)) return {};
    xcb_window_t wm;
    std::memcpy(&wm, check.data(), sizeof wm);
    return property(c, wm, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"));
}

namespace {

double expectedRatio = 1;

// Qt's ratio on X11: Xft.dpi over 96 (the screen's own scale), times QT_SCALE_FACTOR; a single
// QT_SCREEN_SCALE_FACTORS without names replaces the screen's.
void readLikelyRatio(xcb_connection_t* c, int screenNumber) {
    double screen = 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (screens.rem) {
        const auto r = reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 16384),
            nullptr));
        if (r) {
            const QByteArray resources(static_cast<const char*>(xcb_get_property_value(r.get())),
                                       xcb_get_property_value_length(r.get()));
            for (const QByteArray& line : resources.split('\n'))
                if (line.startsWith("Xft.dpi:"))
                    if (const double dpi = line.mid(8).trimmed().toDouble(); dpi > 0) screen = dpi / 96;
        }
    }
    auto number = [](const char* name) {
        bool ok = false;
        const double v = qEnvironmentVariable(name).toDouble(&ok);
        return ok && v > 0 ? v : 0.0;
    };
    if (const double forced = number("QT_SCREEN_SCALE_FACTORS")) screen = forced;
    const double factor = number("QT_SCALE_FACTOR");
    expectedRatio = screen * (factor > 0 ? factor : 1);
}

}  // namespace

std::string displayProblem() {
    // Another platform was asked for on purpose (offscreen, say): Qt answers for it.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb"))) return {};
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            return "no X display: DISPLAY is not set (on Wayland, Velmoracle needs XWayland)";
        return "no display: DISPLAY is not set";
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display, &screenNumber);
    const bool failed = xcb_connection_has_error(c) != 0;
    if (!failed) readLikelyRatio(c, screenNumber);
    xcb_disconnect(c);
    if (failed) return std::string("cannot open the X display \"") + display + "\"";
    return {};
}

double likelyRatio() { return expectedRatio; }

// The server stamps every property change: one on a window of our own, unseen, tells its time.
std::uint32_t serverTime() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return 0;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display, &screenNumber);
    std::uint32_t time = 0;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!xcb_connection_has_error(c) && screens.rem) {
        const xcb_window_t w = xcb_generate_id(c);
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, 0, w, screens.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
        xcb_change_property(c, XCB_PROP_MODE_APPEND, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        while (xcb_generic_event_t* raw = xcb_wait_for_event(c)) {
            const auto event = reply(raw);
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                time = reinterpret_cast<xcb_property_notify_event_t*>(raw)->time;
                break;
            }
        }
    }
    xcb_disconnect(c);
    return time;
}

bool activateAsOf(QWidget& window, std::uint32_t time) {
    xcb_connection_t* c = qtConnection();
    if (!c || !window.windowHandle()) return false;
    if (!time) {
        window.windowHandle()->requestActivate();
        return true;
    }
    const auto w = xcb_window_t(window.winId());
    const xcb_window_t root = rootOf(c, w);
    if (root == XCB_WINDOW_NONE) return false;
    // With the time of the start that asked: the window manager weighs it against the last
    // key or click it saw.
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = w;
    event.type = atom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 1;  // from an application
    event.data.data32[1] = time;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(c);
    return true;
}

bool activeOnDesktop(QWidget& window) {
    xcb_connection_t* c = qtConnection();
    if (!c || !window.windowHandle()) return window.isActiveWindow();
    const auto w = xcb_window_t(window.winId());
    const auto active = reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, rootOf(c, w), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!active || xcb_get_property_value_length(active.get()) != 4) return window.isActiveWindow();
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(active.get())) == w;
}

void setUrgent(QWidget& window, bool on) {
    xcb_connection_t* c = qtConnection();
    if (!c || !window.windowHandle()) return;
    constexpr std::uint32_t UrgencyHint = 1u << 8;
    const auto w = xcb_window_t(window.winId());
    // WM_HINTS as Qt set it, the one flag changed.
    std::uint32_t hints[9] = {};
    const auto old =
        reply(xcb_get_property_reply(c, xcb_get_property(c, 0, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr));
    if (old && old->format == 32)
        std::memcpy(hints, xcb_get_property_value(old.get()),
                    std::min<std::size_t>(sizeof hints, std::size_t(xcb_get_property_value_length(old.get()))));
    hints[0] = on ? hints[0] | UrgencyHint : hints[0] & ~UrgencyHint;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    xcb_flush(c);
}

std::optional<QPoint> placeOnScreen(const QWidget& window) {
    xcb_connection_t* c = qtConnection();
    if (!c || displayLost() || !window.windowHandle() || !window.isVisible()) return std::nullopt;
    const auto w = xcb_window_t(window.winId());
    const auto at = reply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, rootOf(c, w), 0, 0), nullptr));
    if (!at) return std::nullopt;
    return QPoint(at->dst_x, at->dst_y);
}

bool compositingManagerRuns() {
    xcb_connection_t* c = qtConnection();
    if (!c) return false;
    const auto owner =
        reply(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, compositingSelection(c)), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool displayLost() {
    xcb_connection_t* c = qtConnection();
    return c && xcb_connection_has_error(c);
}

DisplayLossGuard::DisplayLossGuard(std::function<void()> last) {
    static const bool registered = std::atexit([] {
        if (auto last = std::exchange(lastBeforeExit(), nullptr)) last();
    }) == 0;
    if (registered) lastBeforeExit() = std::move(last);
}

DisplayLossGuard::~DisplayLossGuard() { lastBeforeExit() = nullptr; }

}  // namespace plat::qt
