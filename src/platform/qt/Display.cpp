#include "platform/qt/Display.h"

#include <cstdlib>

#include <sys/socket.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

namespace plat::qt {

void preferX11() {
    // A Wayland client can neither place nor drag its own window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    // Repaints go to the X server inside the request: through shared memory the server answers
    // each one, and the answer wakes the program a second time for every step at rest.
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

std::string displayProblem() {
    // Another platform was asked for on purpose (offscreen, say): Qt answers for it.
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("xcb"))) return {};
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
            return "no X display: DISPLAY is not set (on Wayland, Velmoracle needs XWayland)";
        return "no display: DISPLAY is not set";
    }
    xcb_connection_t* c = xcb_connect(display, nullptr);
    const bool failed = xcb_connection_has_error(c) != 0;
    xcb_disconnect(c);
    if (failed) return std::string("cannot open the X display \"") + display + "\"";
    return {};
}

}  // namespace plat::qt
