#include <algorithm>

#include "app/MainUnit.h"

// The keyboard's way about the window: Tab and Shift+Tab go round the memo and the drawn
// controls, Space presses the control the keyboard is on (held on the illustrator's button, it
// holds it as a held mouse button does), Shift+F10 and the menu key open the menu there. The
// mark around that control (or the memo) is drawn onto the window alone, and only after a Tab.

namespace {

bool IsMenuKey(int key, plat::ShiftState shift) {
    return key == plat::VK_APPS || (key == plat::VK_F1 + 9 && (shift & plat::ssShift));
}

constexpr plat::Rect ClientArea{0, 0, WindowW, WindowH};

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
    if (key == plat::VK_SPACE && plain && focused && KeyFocus.Shown()) {
        const plat::DrawnControl& c = controls[*focused];
        if (c.available && c.rect == plat::Rect{ButtonTable[CreatorButton].X, ButtonTable[CreatorButton].Y,
                                                ButtonTable[CreatorButton].Width, ButtonTable[CreatorButton].Height}) {
            // Held until the key is let go, as with the mouse; the words are said once, however
            // often the held key repeats.
            const int x = c.rect.x + c.rect.w / 2, y = c.rect.y + c.rect.h / 2;
            const bool idle = AnimStep == StepIdle;
            FormMouseDown(nullptr, plat::MouseButton::Left, 0, x, y);
            if (idle && AnimStep == StepCreatorHeld)
                p_.window.announce(LabelCreator.caption() + "\n" + LabelKaisetu.caption());
            DrawKeyFocus();
        } else {
            PressControl(*focused);
        }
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

void TQuorixFM::FormNavigationKeyUp(int key) {
    if (key != plat::VK_SPACE || AnimStep != StepCreatorHeld || !KeyFocus.Shown()) return;
    const ButtonRecord& b = ButtonTable[CreatorButton];
    FormMouseUp(nullptr, plat::MouseButton::Left, 0, b.X + b.Width / 2, b.Y + b.Height / 2);
    DrawKeyFocus();
}

std::optional<std::size_t> TQuorixFM::KeyFocusIn(const std::vector<plat::DrawnControl>& controls) const {
    const std::optional<int> on = KeyFocus.Control();
    if (!on) return std::nullopt;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].id == *on) return i;
    return std::nullopt;
}

void TQuorixFM::KeepKeyFocus() {
    if (!KeyFocus.Shown() || !KeyFocus.Control()) return;
    const std::vector<plat::DrawnControl> controls = DescribeControls();
    if (KeyFocusIn(controls)) {
        // The action may have moved the window's focus to the memo (the gallery left).
        p_.window.takeFocus();
        return;
    }
    MoveKeyFocus(true);
}

void TQuorixFM::MoveKeyFocus(bool forward) {
    HideKeyFocus();
    // The ring, in reading order: every control a press can act on, the memo after the top row.
    // Where the keyboard is stands in it too, so that a control gone unavailable is left for its
    // neighbour, not for the ring's start.
    struct Place { std::optional<int> id; bool stop; };
    std::vector<Place> ring;
    const std::optional<int> on = KeyFocus.Control();
    bool memoPlaced = !Memo1.visible();
    for (const plat::DrawnControl& c : DescribeControls()) {
        if (!memoPlaced && c.rect.y > Memo1.top()) {
            ring.push_back({std::nullopt, true});
            memoPlaced = true;
        }
        const bool stop = c.available && c.role != plat::DrawnControl::Gauge;
        if (stop || c.id == on) ring.push_back({c.id, stop});
    }
    if (!memoPlaced) ring.push_back({std::nullopt, Memo1.visible()});
    if (ring.empty()) return;
    auto at = std::find_if(ring.begin(), ring.end(), [&on](const Place& p) { return p.id == on; });
    std::size_t i = at == ring.end() ? (forward ? ring.size() - 1 : 0) : std::size_t(at - ring.begin());
    for (std::size_t step = 0; step < ring.size(); ++step) {
        i = forward ? (i + 1) % ring.size() : (i + ring.size() - 1) % ring.size();
        if (ring[i].stop) break;
    }
    if (!ring[i].stop) return;
    KeyFocus.MoveTo(ring[i].id);
    if (!ring[i].id) {
        Memo1.setFocus();
    } else {
        p_.window.takeFocus();
    }
    DrawKeyFocus();
    p_.window.focusChanged();
}

void TQuorixFM::DrawKeyFocus() {
    if (!KeyFocus.Shown()) return;
    // Judged against what the window shows, not the frame's picture.
    const plat::Bitmap& shown = WindowPicture();
    if (!KeyFocus.Control()) {
        if (Memo1.visible())
            KeyFocus.Draw(p_.window, {Memo1.left(), Memo1.top(), Memo1.width(), Memo1.height()},
                          plat::DrawnControl::Box, ClientArea, WindowRegion.Handle(), shown);
        return;
    }
    const std::vector<plat::DrawnControl> controls = DescribeControls();
    const std::optional<std::size_t> focused = KeyFocusIn(controls);
    if (!focused) return;
    KeyFocus.Draw(p_.window, controls[*focused].rect, controls[*focused].shape, ClientArea, WindowRegion.Handle(),
                  shown);
}

void TQuorixFM::HideKeyFocus() {
    for (const TKeyFocus::Run& run : KeyFocus.TakeMarked()) p_.window.draw(run.x, run.y, WindowPicture(), {run.x, run.y, run.w, 1});
}

void TQuorixFM::TellKeyFocusAgain() {
    if (KeyFocus.TakeActionOver() && !Closing) p_.window.focusChanged();
}

void TQuorixFM::KeyActionOver() {
    if (AnimStep == StepIdle) TellKeyFocusAgain();
}

void TQuorixFM::EndKeyFocus() {
    HideKeyFocus();
    // The mouse took over: typing goes to the wish again.
    if (!KeyFocus.End()) return;
    if (Memo1.visible()) Memo1.setFocus();
    p_.window.focusChanged();
}
