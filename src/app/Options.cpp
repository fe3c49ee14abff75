#include "app/MainUnit.h"

namespace {

// An option and the check mark of its menu item always agree.
void SetOption(bool& option, plat::MenuItem& item, bool value) {
    option = value;
    item.setChecked(value);
}

}  // namespace

void TQuorixFM::SetNextResume(bool value) { SetOption(ResumeOk, NextResume, value); }
void TQuorixFM::SetFezPenBlack(bool value) { SetOption(FezPenBlack, FezPenBlackChange, value); }
void TQuorixFM::SetFezPenDown(bool value) { SetOption(FezPenDown, FezPenDownChange, value); }
void TQuorixFM::SetLightShow(bool value) { SetOption(LightShow, LightShowChange, value); }
void TQuorixFM::SetNoHartGauge(bool value) { SetOption(NoHartGauge, NoHartGaugeChg, value); }
// The item offers to allow the mascot: it is checked while the mascot shows.
void TQuorixFM::SetNoMascot(bool value) {
    NoMascot = value;
    NoMascotChg.setChecked(!value);
}

void TQuorixFM::SetMascotSpeed(int value) {
    Mascot.setSpeed(value);
    PopupMenu1.find("MascotSpChg" + std::to_string(Mascot.speed()))->setChecked(true);
}
