/*
 * Turns Qt's key, modifier, button and mouse values into Windows virtual-key codes, shift-state
 * bits and whole window units. The conversions keep no state; each result depends on the arguments
 * alone. For mouse events, mouseInput combines the button, shift and coordinate conversions, and
 * sendMouse and sendMove pass its result to a handler inside link.run.
 */
#include "platform/qt/QtInput.h"

#include <cmath>

#include <QMouseEvent>

namespace plat::qt {

namespace {

// Returning 0 for a key not listed here lets virtualKey go on to its common table, so the keypad's
// Enter still becomes VK_RETURN.
int keypadKey(int k) {
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return VK_NUMPAD0 + (k - Qt::Key_0);
    switch (k) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
    }
}

}  // namespace

// The keypad has to be tried first: its plus is VK_ADD, while Key_Plus in the table below is
// VK_OEM_PLUS. The range tests rely on both sides numbering letters, digits and function keys
// consecutively, so Key_C gives VK_A + 2.
int virtualKey(int k, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier)
        if (const int vk = keypadKey(k)) return vk;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return VK_A + (k - Qt::Key_A);
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return VK_0 + (k - Qt::Key_0);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as Key_Backtab; the direction is left to the shift state.
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return VK_CLEAR;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Kana_Lock: case Qt::Key_Katakana: case Qt::Key_Hiragana_Katakana: return VK_KANA;
    case Qt::Key_Kanji: return VK_KANJI;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Henkan: return VK_CONVERT;
    case Qt::Key_Muhenkan: return VK_NONCONVERT;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Meta: case Qt::Key_Super_L: return VK_LWIN;
    case Qt::Key_Super_R: return VK_RWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    // Qt names these keys by the character they give, so characters sharing a key share a code.
    case Qt::Key_Semicolon: case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Plus: case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Comma: case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus: case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period: case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash: case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft: case Qt::Key_At: return VK_OEM_3;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash: case Qt::Key_Bar: case Qt::Key_yen: return VK_OEM_5;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

ShiftState shiftState(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    ShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// Qt::NoButton, which a move event carries, also ends up as Middle, so the result means something
// only for a press or release.
MouseButton mouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return MouseButton::Left;
    case Qt::RightButton: return MouseButton::Right;
    default: return MouseButton::Middle;
    }
}

namespace {

// The unit whose device pixels hold the pointer. At a fractional ratio a unit's device pixels
// are [round(x * ratio), round((x + 1) * ratio)), as drawn, not [x * ratio, (x + 1) * ratio).
int unitAt(double position, double ratio) {
    // At a whole ratio the drawn edges fall exactly on unit edges, so dropping the fraction is
    // enough.
    if (ratio == std::floor(ratio)) return int(position);
    const double device = std::round(position * ratio);
    // Finds the last unit whose rounded left edge is not past the device pixel. At ratio 1.25,
    // position 0.8 is device pixel 1; 1.5 / 1.25 = 1.2, rounded up and less one, gives unit 1,
    // which is drawn on pixels 1 and 2. Truncating 0.8 would give unit 0.
    return int(std::ceil((device + 0.5) / ratio)) - 1;
}

}  // namespace

// Qt's buttons() already includes the button just pressed and no longer includes the one just
// released, so a left release has button Left without ssLeft.
MouseInput mouseInput(const QMouseEvent& e, double ratio) {
    return {mouseButton(e.button()), shiftState(e.modifiers(), e.buttons()), unitAt(e.position().x(), ratio),
            unitAt(e.position().y(), ratio)};
}

QPoint clientOrigin(const QMouseEvent& e) { return (e.globalPosition() - e.position()).toPoint(); }

// The lambda refers to this function's locals, so it must not be kept beyond the call. An empty
// handler is tested for inside it, so link.run is called either way.
void sendMouse(FormLink& link, const MouseHandler& handler, const QMouseEvent& e, double ratio) {
    const MouseInput m = mouseInput(e, ratio);
    link.run([&] { if (handler) handler(m.button, m.shift, m.x, m.y); });
}

// The button is left out because a move has none.
void sendMove(FormLink& link, const MoveHandler& handler, const QMouseEvent& e, double ratio) {
    const MouseInput m = mouseInput(e, ratio);
    link.run([&] { if (handler) handler(m.shift, m.x, m.y); });
}

}  // namespace plat::qt
