/*
 * Defines the shared vocabulary of input events: which button or key, which modifiers and buttons
 * go with it, and where the pointer is.
 */
#pragma once
#include <functional>

namespace plat {

// What a mouse or key event carries, and the handlers that receive it.
enum class MouseButton { Left, Right, Middle };

// One bit each, so a state combines flags: Shift with the left button is 1 | 8 = 9, and state &
// ssShift tests for one.
enum ShiftFlag : unsigned {
    ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32
};
using ShiftState = unsigned;

// Windows virtual-key codes; letters and digits are their upper-case ASCII codes.
enum VirtualKey : int {
    VK_BACK = 8, VK_TAB = 9, VK_CLEAR = 12, VK_RETURN = 13,
    VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_PAUSE = 19, VK_CAPITAL = 20, VK_KANA = 21,
    VK_KANJI = 25, VK_ESCAPE = 27, VK_CONVERT = 28, VK_NONCONVERT = 29,
    VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
    VK_SNAPSHOT = 44, VK_INSERT = 45, VK_DELETE = 46, VK_HELP = 47,
    // The other digits and letters are reached by adding: VK_0 + 3 is '3', VK_A + 2 is 'C'.
    VK_0 = '0', VK_A = 'A',
    VK_LWIN = 91, VK_RWIN = 92, VK_APPS = 93,
    VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107, VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111,
    // The function keys run on from here, so F5 is VK_F1 + 4 = 116.
    VK_F1 = 112, VK_NUMLOCK = 144, VK_SCROLL = 145,
    VK_OEM_1 = 186, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190,
    VK_OEM_2 = 191, VK_OEM_3 = 192, VK_OEM_4 = 219, VK_OEM_5 = 220, VK_OEM_6 = 221, VK_OEM_7 = 222,
};

using MouseHandler = std::function<void(MouseButton, ShiftState, int x, int y)>;
using MoveHandler = std::function<void(ShiftState, int x, int y)>;
using KeyHandler = std::function<void(int key, ShiftState)>;

}  // namespace plat
