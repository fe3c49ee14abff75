/*
 * Moves the mascot through its actions and keeps its picture in two places. BackBuffer holds the
 * resting cel, while the window shows the movement from StartRow through MidRow to RestRow.
 * MascotStep counts and MascotTick acts on the count, choosing a new action once the old one is
 * over.
 */
#include "app/MainUnit.h"

namespace {

constexpr int BackPose = TMascotState::BackPose, BlankFace = TMascotState::BlankFace;
constexpr int RestRow = 0, MidRow = 1, StartRow = 2;

// The sheet has three faces side by side for each pose, so pose 2 with face 1 is column 7.
plat::Rect CelRect(int pose, int face, int row) {
    return {(pose * 3 + face) * MascotW, row * MascotH, MascotW, MascotH};
}

}  // namespace

void TQuorixFM::DrawMascotCel(plat::Bitmap& canvas, int pose, int face, int row) {
    canvas.copyRect(MascotX, MascotY, MascotImage, CelRect(pose, face, row));
}

void TQuorixFM::DrawMascotCelOnWindow(int pose, int face, int row) {
    ShowOnWindow(MascotX, MascotY, MascotImage, CelRect(pose, face, row));
}

// A new action rests on row 0 in the frame picture and starts its movement on the window.
void TQuorixFM::ShowMascotAction() {
    DrawMascotCel(BackBuffer, Mascot.pose(), Mascot.face(), RestRow);
    DrawMascotCelOnWindow(Mascot.pose(), Mascot.face(), StartRow);
}

bool TQuorixFM::IsMascotBlank() const { return Mascot.isBlank(); }

void TQuorixFM::SetMascotBlank() { Mascot.setBlank(); }

void TQuorixFM::MascotStep() {
    if (NoMascot) return;
    Mascot.countStep();
    MascotTick();
}

void TQuorixFM::MascotTick() {
    if (Mascot.actionOver()) {
        MascotNextAction();
        Mascot.beginAction();
        ShowMascotAction();
    } else if (Mascot.counter() == 1) {
        DrawMascotCelOnWindow(Mascot.pose(), Mascot.face(), MidRow);
    } else if (Mascot.counter() == 2) {
        DrawMascotCelOnWindow(Mascot.pose(), Mascot.face(), RestRow);
    }
}

void TQuorixFM::MascotNextAction() {
    if (IsMascotBlank()) {
        ChooseMascotAction();
    } else if (MascotHeld) {
        // Being held raises the heart and keeps the present pose; left alone, the mascot loses one
        // and changes its action only on a draw of 0.
        AddHeart(SeenScaled(1, 3, 4));
    } else {
        AddHeart(-1);
        if (p_.random.random(2) == 0) ChooseMascotAction();
    }
}

void TQuorixFM::ChooseMascotAction() { Mascot.choose(p_.random, Heart.value() > 0); }

void TQuorixFM::PokeMascot() {
    AddHeart(SeenScaled(2, 5, 6));
    if (Mascot.poke()) ShowMascotAction();
}

void TQuorixFM::InitMascot() {
    // The heart comes first because the start depends on whether it is above zero. Both are set
    // even under NoMascot, which only skips the drawing.
    Heart.setValue(SeenScaled(0, 10, 18));
    Mascot.start(p_.random, Heart.value() > 0);
    if (NoMascot) return;
    DrawMascotCel(BackBuffer, Mascot.pose(), Mascot.face(), RestRow);
    if (!NoHartGauge) DrawGauge(false);
}

void TQuorixFM::ApplyNoMascot() {
    if (NoMascot) {
        // The blank cel goes to BackBuffer and the window alike, and later MascotStep calls return
        // at once.
        EraseGauge();
        SetMascotBlank();
        ShowMascotAction();
        return;
    }
    ResetHeart();
    Mascot.endAction();
    MascotTick();
}

// The wallpaper takes the card panel from the frame picture, which the mascot and the gauge
// overlap; the window keeps showing them.
void TQuorixFM::TakeMascotOutOfFrame() {
    if (NoMascot) return;
    DrawMascotCel(BackBuffer, BackPose, BlankFace, RestRow);
    if (!NoHartGauge) DrawGaugeBack(GaugeEmptyFrame);
}

void TQuorixFM::PutMascotBackInFrame() {
    if (NoMascot) return;
    DrawMascotCel(BackBuffer, Mascot.pose(), Mascot.face(), RestRow);
    if (NoHartGauge) return;
    // TakeMascotOutOfFrame left an empty gauge in the frame, so the record of what is shown is
    // reset before the gauge is drawn again.
    Heart.noneShown();
    DrawGauge(false);
}
