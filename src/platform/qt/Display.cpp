#include "platform/qt/Display.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>

namespace plat::qt {

void preferX11() {
    // A Wayland client can neither place nor drag its own window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// The property's bytes; empty when it is missing.
std::string property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 256), nullptr);
    std::string value;
    if (r && r->type == type) value.assign(static_cast<const char*>(xcb_get_property_value(r)),
                                           std::size_t(xcb_get_property_value_length(r)));
    std::free(r);
    return value;
}

}  // namespace

std::string windowManagerName() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::string check = property(c, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    if (check.size() != sizeof(xcb_window_t)) return {};
    xcb_window_t wm;
    std::memcpy(&wm, check.data(), sizeof wm);
    return property(c, wm, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"));
}

bool onXwayland() {
    // Xwayland names its outputs so; the XWAYLAND extension came only with Xwayland 23.
    const QList<QScreen*> screens = QGuiApplication::screens();
    return std::any_of(screens.begin(), screens.end(),
                       [](const QScreen* s) { return s->name().startsWith(QLatin1String("XWAYLAND")); });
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
