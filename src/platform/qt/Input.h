#pragma once
#include <Qt>

#include "platform/Geometry.h"

class QKeyEvent;

namespace plat::qt {

// Windows virtual-key code of a Qt key, 0 when there is none.
int virtualKey(int qtKey, Qt::KeyboardModifiers modifiers);
ShiftState shiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// Left, right, and every other button as middle.
MouseButton mouseButton(Qt::MouseButton button);

}  // namespace plat::qt
