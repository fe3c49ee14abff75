/*
 * Runs the mascot as a loop of actions, each shown as three cels of one pose and face. MascotStep
 * counts the steps; MascotTick turns the count into the middle and rest cels, and past MascotDelay
 * it picks the next action, shows its start cel and counts from 0 again. The moving cels go to the
 * window alone, while BackBuffer is given the rest cel. The pair BackPose and BlankFace serves as
 * the blank picture.
 */
#include "app/MainUnit.h"

namespace {

constexpr int BackPose = 3, BlankFace = 1, PokedFace = 2;
constexpr int RestRow = 0, MidRow = 1, StartRow = 2;

plat::Rect CelRect(int pose, int face, int row) {
    // The sheet has three faces side by side for each pose, so pose 2 with face 1 starts at column
    // 7 * MascotW.
    return {(pose * 3 + face) * MascotW, row * MascotH, MascotW, MascotH};
}

}  // namespace

void TQuorixFM::DrawMascotCel(plat::Bitmap& canvas, int pose, int face, int row) {
    canvas.copyRect(MascotX, MascotY, MascotImage, CelRect(pose, face, row));
}

void TQuorixFM::DrawMascotCelOnWindow(int pose, int face, int row) {
    p_.window.draw(MascotX, MascotY, MascotImage, CelRect(pose, face, row));
}

// A new action rests on row 0 in the frame picture and starts its movement on the window.
void TQuorixFM::ShowMascotAction() {
    DrawMascotCel(BackBuffer, MascotPose, MascotFace, RestRow);
    DrawMascotCelOnWindow(MascotPose, MascotFace, StartRow);
}

bool TQuorixFM::IsMascotBlank() const { return MascotPose == BackPose && MascotFace == BlankFace; }

void TQuorixFM::SetMascotBlank() {
    MascotPose = BackPose;
    MascotFace = BlankFace;
}

void TQuorixFM::MascotStep() {
    if (NoMascot) return;
    ++MascotCounter;
    MascotTick();
}

void TQuorixFM::MascotTick() {
    if (MascotCounter > MascotDelay) {
        MascotNextAction();
        MascotCounter = 0;
        ShowMascotAction();
    } else if (MascotCounter == 1) {
        DrawMascotCelOnWindow(MascotPose, MascotFace, MidRow);
    } else if (MascotCounter == 2) {
        DrawMascotCelOnWindow(MascotPose, MascotFace, RestRow);
    }
}

void TQuorixFM::MascotNextAction() {
    if (IsMascotBlank()) {
        ChooseMascotAction();
    } else if (MascotHeld) {
        AddHeart(SeenScaled(1, 3, 4));
    } else {
        AddHeart(-1);
        if (p_.random.random(2) == 0) ChooseMascotAction();
    }
}

void TQuorixFM::ChooseMascotAction() {
    MascotPose = p_.random.random(4);
    MascotFace = p_.random.random(3);
    // Two of three rolls of PokedFace are rolled again among faces 0 and 1, which leaves it a
    // chance of 1 in 9.
    if (MascotFace == PokedFace && p_.random.random(3) < 2) MascotFace = p_.random.random(2);
    if (IsMascotBlank()) MascotPose = p_.random.random(3);
    // Goes last, so that a heart above 0 overrides the rolled face.
    if (HeartValue > 0) MascotFace = PokedFace;
}

void TQuorixFM::PokeMascot() {
    AddHeart(SeenScaled(2, 5, 6));
    // Further pokes raise the heart but do not restart the movement.
    if (MascotFace == PokedFace) return;
    MascotFace = PokedFace;
    MascotCounter = 0;
    ShowMascotAction();
}

void TQuorixFM::InitMascot() {
    HeartValue = SeenScaled(0, 10, 18);
    ChooseMascotAction();
    if (MascotPose == BackPose) {
        MascotPose = p_.random.random(3);
        if (MascotFace == 0) MascotFace = p_.random.random(2);
    }
    // Counts as already past the middle cel: the next MascotStep makes 3, so the rest cel drawn
    // below stays until MascotDelay is passed.
    MascotCounter = 2;
    if (NoMascot) return;
    DrawMascotCel(BackBuffer, MascotPose, MascotFace, RestRow);
    if (!NoHartGauge) DrawGauge(false);
}

void TQuorixFM::ApplyNoMascot() {
    if (NoMascot) {
        EraseGauge();
        SetMascotBlank();
        ShowMascotAction();
        return;
    }
    ResetHeart();
    // Puts the count past the delay so that MascotTick picks an action at once instead of waiting.
    MascotCounter = MascotDelay + 1;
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
    DrawMascotCel(BackBuffer, MascotPose, MascotFace, RestRow);
    if (NoHartGauge) return;
    ShownHeartLevel = -1;
    DrawGauge(false);
}
