/*
 * Applies the stay-on-top choice and leaves the centring to Place.
 */
#include "app/MainUnit.h"

void TQuorixFM::SetStayOnTop(bool value) {
    StayOnTop = value;
    if (value != p_.window.stayOnTop()) {
        p_.window.setStayOnTop(value);
        MStayOnTop.setChecked(value);
    }
    // The shape is given on every call, even when the stay-on-top state already matched.
    p_.window.setRegion(WindowRegion.CopyHandle());
}

void TQuorixFM::GetCenteredPosition(int& left, int& top) const {
    const plat::Point at = Place.centred();
    left = at.x;
    top = at.y;
}

void TQuorixFM::CenterOnScreen() { Place.centre(); }
