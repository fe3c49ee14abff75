#include <algorithm>

#include "app/MainUnit.h"

// The keyboard's way about the window: Tab and Shift+Tab go round the memo and the drawn
// controls, Space presses the control the keyboard is on, Shift+F10 and the menu key open the
// menu there. The mark around that control is drawn onto the window alone, and only after a Tab.

namespace {

constexpr int MarkWidth = 2;  // the mark's lines, just outside the control
constexpr plat::Color MarkColor = 0xFFFFFF;
constexpr int MarkSpan = 256;  // longer than any control's side

bool IsMenuKey(int key, plat::ShiftState shift) {
    return key == plat::VK_APPS || (key == plat::VK_F1 + 9 && (shift & plat::ssShift));
}

plat::Rect Around(const plat::Rect& r) {
    return {r.x - MarkWidth, r.y - MarkWidth, r.w + 2 * MarkWidth, r.h + 2 * MarkWidth};
}

// The mark's four lines.
std::array<plat::Rect, 4> MarkLines(const plat::Rect& r) {
    const plat::Rect a = Around(r);
    return {{{a.x, a.y, a.w, MarkWidth},
             {a.x, a.y + a.h - MarkWidth, a.w, MarkWidth},
             {a.x, a.y, MarkWidth, a.h},
             {a.x + a.w - MarkWidth, a.y, MarkWidth, a.h}}};
}

}  // namespace

bool TQuorixFM::FormNavigationKey(int key, plat::ShiftState shift) {
    if (Closing) return false;
    const bool plain = !(shift & (plat::ssCtrl | plat::ssAlt));
    if (key == plat::VK_TAB && plain) {
        MoveKeyFocus(!(shift & plat::ssShift));
        return true;
    }
    const std::vector<plat::DrawnControl> controls = DescribeControls();
    const std::optional<std::size_t> focused = KeyFocusIn(controls);
    if (key == plat::VK_SPACE && plain && focused && KeyFocusShown) {
        PressControl(*focused);
        return true;
    }
    if (!IsMenuKey(key, shift)) return false;
    if (!focused && Memo1.visible()) {
        Memo1MouseDown(plat::MouseButton::Right, shift, 0, 0);
        Memo1.showEditMenu();
        return true;
    }
    // As a right press on the control, or on the memo's place while the gallery hides it.
    const plat::Rect at = focused ? controls[*focused].rect : plat::Rect{Memo1.left(), Memo1.top(), 0, 0};
    ClickButtonRight(at.x + at.w / 2, at.y + at.h / 2, shift);
    return true;
}

std::optional<std::size_t> TQuorixFM::KeyFocusIn(const std::vector<plat::DrawnControl>& controls) const {
    if (KeyFocusName.empty()) return std::nullopt;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].name == KeyFocusName) return i;
    return std::nullopt;
}

void TQuorixFM::MoveKeyFocus(bool forward) {
    HideKeyFocus();
    // The ring, in reading order: every control a press can act on, the memo after the top row.
    // Where the keyboard is stands in it too, so that a control gone unavailable is left for its
    // neighbour, not for the ring's start.
    struct Place { std::string name; bool stop; };
    std::vector<Place> ring;
    bool memoPlaced = !Memo1.visible();
    for (const plat::DrawnControl& c : DescribeControls()) {
        if (!memoPlaced && c.rect.y > Memo1.top()) {
            ring.push_back({{}, true});
            memoPlaced = true;
        }
        const bool stop = c.available && c.role != plat::DrawnControl::Gauge;
        if (stop || c.name == KeyFocusName) ring.push_back({c.name, stop});
    }
    if (!memoPlaced) ring.push_back({{}, Memo1.visible()});
    auto at = std::find_if(ring.begin(), ring.end(), [this](const Place& p) { return p.name == KeyFocusName; });
    std::size_t i = at == ring.end() ? (forward ? ring.size() - 1 : 0) : std::size_t(at - ring.begin());
    for (std::size_t step = 0; step < ring.size(); ++step) {
        i = forward ? (i + 1) % ring.size() : (i + ring.size() - 1) % ring.size();
        if (ring[i].stop) break;
    }
    if (ring.empty() || !ring[i].stop) return;
    KeyFocusName = ring[i].name;
    KeyFocusShown = true;
    if (KeyFocusName.empty()) {
        Memo1.setFocus();
    } else {
        p_.window.takeFocus();
        DrawKeyFocus();
    }
    p_.window.focusChanged();
}

void TQuorixFM::DrawKeyFocus() {
    if (!KeyFocusShown) return;
    const std::vector<plat::DrawnControl> controls = DescribeControls();
    const std::optional<std::size_t> focused = KeyFocusIn(controls);
    if (!focused) return;
    const plat::Rect r = controls[*focused].rect;
    if (KeyFocusMark.width() == 0) {
        KeyFocusMark = plat::Bitmap(MarkSpan, MarkSpan);
        KeyFocusMark.fill(MarkColor);
    }
    for (const plat::Rect& line : MarkLines(r)) p_.window.draw(line.x, line.y, KeyFocusMark, {0, 0, line.w, line.h});
    KeyFocusMarked = r;
}

void TQuorixFM::HideKeyFocus() {
    if (!KeyFocusMarked) return;
    for (const plat::Rect& line : MarkLines(*KeyFocusMarked)) FlushFrameRect(line.x, line.y, line.w, line.h);
    KeyFocusMarked.reset();
}

void TQuorixFM::EndKeyFocus() {
    HideKeyFocus();
    KeyFocusShown = false;
    if (KeyFocusName.empty()) return;
    // The mouse took over: typing goes to the wish again.
    KeyFocusName.clear();
    if (Memo1.visible()) Memo1.setFocus();
    p_.window.focusChanged();
}
