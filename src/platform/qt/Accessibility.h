#pragma once

namespace plat::qt {

class QtWindow;

// Gives the form's window its accessible face: a frame named after the window, holding its
// child widgets and one child per control drawn on it, each with a press action.
void installAccessibility();
// Tells a screen reader that the window's announcement changed, so that it says it.
void announceChange(QtWindow& window);
// Tells a screen reader which drawn control the keyboard is on now.
void announceFocus(QtWindow& window);

}  // namespace plat::qt
