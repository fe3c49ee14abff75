#pragma once
#include <string>

namespace plat::qt {

// The window needs an X server (XWayland on a Wayland desktop): chooses it for Qt.
void preferX11();

// Once the application is made: the X connection takes a whole step's repaints without waiting.
void widenXConnection();

// Why no window can be opened here, in one line; empty when the display answers.
std::string displayProblem();

}  // namespace plat::qt
