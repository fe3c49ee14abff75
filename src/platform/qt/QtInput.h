#pragma once
#include <QPoint>
#include <Qt>

#include "platform/ui/Events.h"
#include "platform/qt/FormLink.h"

class QMouseEvent;

namespace plat::qt {

// The one place where Qt's input events become the platform's.

// Windows virtual-key code of a Qt key, 0 when there is none.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
ShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// Left, right, and every other button as middle.
MouseButton mouseButton(Qt::MouseButton button);

// A mouse event in the receiving widget's own coordinates.
struct MouseInput {
    MouseButton button;
    ShiftState shift;
    int x, y;
};
// ratio: device pixels to a unit of the window, which the event's position is in.
MouseInput mouseInput(const QMouseEvent& e, double ratio = 1);
// Where the receiving widget's origin was on screen when the event was made.
QPoint clientOrigin(const QMouseEvent& e);

// A press or release, or a move, handed to a component's handler through the link.
void sendMouse(FormLink& link, const MouseHandler& handler, const QMouseEvent& e, double ratio = 1);
void sendMove(FormLink& link, const MoveHandler& handler, const QMouseEvent& e, double ratio = 1);

}  // namespace plat::qt
