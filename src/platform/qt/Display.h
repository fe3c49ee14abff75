#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QPoint>

class QWidget;

namespace plat::qt {

// The window needs an X server (XWayland on a Wayland desktop): chooses it for Qt.
void preferX11();

// Once the application is made: the X connection takes a whole step's repaints without waiting.
void widenXConnection();

// The name the X window manager gives itself (_NET_WM_NAME of its check window); empty when
// none does. Needs Qt's X connection.
std::string windowManagerName();

// Why no window can be opened here, in one line; empty when the display answers.
std::string displayProblem();

// The device pixel ratio Qt will most likely give the window, as displayProblem read it from the
// X server's Xft.dpi and the environment before Qt starts; 1 when unknown. The window's own
// ratio decides; this lets the pictures decoded ahead be decoded at it.
double likelyRatio();

// Before Qt starts: Qt's repaints travel inside the X requests.
void chooseRepaintTransport();

// The X server's time now, 0 when there is no X display: a start's proof that it came after
// the keys and clicks the window manager has seen so far.
std::uint32_t serverTime();

// Asks the window manager to activate the window as of the given X server time (0: Qt's own
// idea of the time). False when this is not X11.
bool activateAsOf(QWidget& window, std::uint32_t time);

// Whether the window manager holds the window active (Qt's own idea where it says nothing).
bool activeOnDesktop(QWidget& window);

// Sets or clears the window's urgency hint, which a taskbar shows.
void setUrgent(QWidget& window, bool on);

// Where the X server has the window on the screen now: a window manager may tell the program
// of a move of its own only later. Empty off X11 and while the window is hidden.
std::optional<QPoint> placeOnScreen(const QWidget& window);

// Whether a compositing manager runs on the X screen (_NET_WM_CM_S<screen> has an owner): the
// desktop then shows through a window's transparent pixels. False off X11.
bool compositingManagerRuns();

// True when the display the program runs on has gone.
bool displayLost();

// Qt ends the process with exit() when the X connection breaks. While one of these lives,
// that exit first calls `last`.
class DisplayLossGuard {
public:
    explicit DisplayLossGuard(std::function<void()> last);
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;
};

}  // namespace plat::qt
