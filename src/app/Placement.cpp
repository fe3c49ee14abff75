/*
 * Places the window: centres it, tests whether a saved position would be visible, and keeps it on
 * top with its shaped outline.
 */
#include <cstdint>

#include "app/MainUnit.h"

void TQuorixFM::SetStayOnTop(bool value) {
    StayOnTop = value;
    // Compared with the window itself, because LoadSettings fills StayOnTop without touching the
    // window.
    if (value != p_.window.stayOnTop()) {
        p_.window.setStayOnTop(value);
        MStayOnTop.setChecked(value);
    }
    p_.window.setRegion(WindowRegion.CopyHandle());
}

void TQuorixFM::GetCenteredPosition(int& left, int& top) const {
    const plat::Rect s = p_.screen.primary();
    left = s.x + (s.w - WindowW) / 2;
    top = s.y + (s.h - WindowH) / 2 - CenteredRaise;
}

void TQuorixFM::CenterOnScreen() {
    int left = 0, top = 0;
    GetCenteredPosition(left, top);
    p_.window.setPosition(left, top);
}

bool TQuorixFM::OnSomeScreen(int left, int top) const {
    // Wide enough for any saved number.
    const std::int64_t l = left, t = top;
    // One shared pixel is enough, but touching edges are not: on a monitor spanning x 0 to 1919,
    // left 1919 can pass and 1920 cannot.
    for (const plat::Rect& m : p_.screen.monitors())
        if (l < m.x + m.w && m.x < l + WindowW && t < m.y + m.h && m.y < t + WindowH) return true;
    return false;
}
