#pragma once
#include <functional>
#include <vector>

#include "platform/Services.h"

class QAccessibleEvent;

namespace plat::qt {

class QtWindow;

// Gives the form's window its accessible face: a frame named after the window, holding its
// child widgets and one child per control drawn on it, each with a press action.
void installAccessibility();
// Hands every event this file sends to observer too, beside the bridge (which hears nothing on a
// platform without one); none: only the bridge.
void observeEvents(std::function<void(QAccessibleEvent&)> observer);
// Tells a screen reader that the window's announcement changed, so that it says it.
void announceChange(QtWindow& window);
// Tells a screen reader which drawn control the keyboard is on now.
void announceFocus(QtWindow& window);
// Tells a screen reader of the drawn controls that are not among those now, before they go.
void controlsGoing(QtWindow& window, const std::vector<DrawnControl>& now);
// Tells a screen reader of the drawn controls that came, and of those whose state, name or
// value changed since before.
void controlsChanged(QtWindow& window, const std::vector<DrawnControl>& before);
// Tells a screen reader that the window's description changed.
void descriptionChanged(QtWindow& window);

}  // namespace plat::qt
