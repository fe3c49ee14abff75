/*
 * Setters that keep an option's field and its menu item in agreement, used by LoadSettings at
 * start-up and by the menu's click handlers.
 */
#include "app/MainUnit.h"
#include "support/MySysU.h"

void TQuorixFM::SetNextResume(bool value) {
    ResumeOk = value;
    NextResume.setChecked(value);
}

void TQuorixFM::SetFezPenBlack(bool value) {
    FezPenBlack = value;
    FezPenBlackChange.setChecked(value);
}

void TQuorixFM::SetFezPenDown(bool value) {
    FezPenDown = value;
    FezPenDownChange.setChecked(value);
}

void TQuorixFM::SetLightShow(bool value) {
    LightShow = value;
    LightShowChange.setChecked(value);
}

void TQuorixFM::SetMascotSpeed(int value) {
    // The speed is brought into range before it indexes the table: -4 becomes 0, takes
    // MascotDelays[0] and checks MascotSpChg0. That item must already be in PopupMenu1, as the
    // result of find is used at once.
    MascotSpeed = ClampedInt(value, 0, MascotSpeedMax);
    MascotDelay = MascotDelays[std::size_t(MascotSpeed)];
    PopupMenu1.find("MascotSpChg" + std::to_string(MascotSpeed))->setChecked(true);
}

// The item offers to allow the mascot: it is checked while the mascot shows.
void TQuorixFM::SetNoMascot(bool value) {
    NoMascot = value;
    NoMascotChg.setChecked(!value);
}

void TQuorixFM::SetNoHartGauge(bool value) {
    NoHartGauge = value;
    NoHartGaugeChg.setChecked(value);
}
