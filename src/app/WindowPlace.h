#pragma once
#include <optional>

#include "platform/Services.h"

// Where the window is. It is centred on the primary monitor at start and when asked, taken to
// the place saved with the last fortune when that comes back, and moved by a drag; the place kept
// at the end is where the display has the window then. Only this type moves the window.
class TWindowPlace {
public:
    TWindowPlace(plat::Window& window, const plat::Screen& screen) : window_(window), screen_(screen) {}

    // 6 pixels above the centre of the primary monitor.
    plat::Point centred() const;
    void centre();
    // A start that ended before the window was placed shows it centred.
    void centreIfUnplaced();
    // The place saved with the last fortune. One on which no part of the window lies on any
    // monitor is not taken: the window stays centred, and the centred place is then kept.
    void resume(int left, int top);
    void moveBy(int dx, int dy);
    // Some window managers pull a window that is partly off the screen onto it when it first
    // shows: the place chosen is asked for again, once.
    void movedBeforeShown(plat::Point at);

    // Where the window is, as it was last told.
    int left() const { return window_.left(); }
    int top() const { return window_.top(); }
    // The place to keep at the end: the display's, which a window manager may tell only later.
    plat::Point kept() const { return window_.placeOnDisplay(); }

private:
    bool onSomeMonitor(int left, int top) const;
    void moveTo(int left, int top);

    plat::Window& window_;
    const plat::Screen& screen_;
    bool placed_ = false;
    std::optional<plat::Point> asked_;  // the place last chosen, until it is asked for again
};
