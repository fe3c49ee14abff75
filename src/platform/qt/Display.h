#pragma once
#include <string>

namespace plat::qt {

// The window needs an X server (XWayland on a Wayland desktop): chooses it for Qt.
void preferX11();

// The name the X window manager gives itself (_NET_WM_NAME of its check window); empty when
// none does. Needs Qt's X connection.
std::string windowManagerName();

// Whether the X server is Xwayland, the X server of a Wayland desktop.
bool onXwayland();

// Why no window can be opened here, in one line; empty when the display answers.
std::string displayProblem();

}  // namespace plat::qt
