#include "app/MainUnit.h"
#include "support/MySysU.h"

namespace {

bool InRow(const ButtonRecord& b, int x, int y) { return PtInBox(b.X, b.Y, b.Width, b.Height, x, y); }

// Labels report in their own coordinates; the handlers work in the window's.
void ToWindow(const plat::Control* sender, int& x, int& y) {
    if (!sender) return;
    x += sender->left();
    y += sender->top();
}

}  // namespace

void TQuorixFM::FormMouseDown(const plat::Control* sender, plat::MouseButton button, plat::ShiftState shift, int x,
                              int y) {
    (void)shift;
    ToWindow(sender, x, y);
    if (Closing || AnimStep != StepIdle) return;
    DragX = x;
    DragY = y;

    if (button == plat::MouseButton::Right) return;
    if (button != plat::MouseButton::Left) {
        SetPenPressedCursor();
        AnimStep = StepDrag;
        PlaySoundIndex(SoundDrag);
        return;
    }

    const TButtonTable& t = ButtonTable;
    if (InRow(t[CloseButton], x, y)) {
        Closing = true;
        p_.window.close();
        return;
    }
    if (InRow(t[MinimizeButton], x, y)) {
        p_.window.minimize();
        return;
    }
    for (const int arrow : {IndexPrevButton, IndexNextButton}) {
        if (!InRow(t[arrow], x, y)) continue;
        if (t[arrow].State != FaceEnabled) return;
        DrawButton(IndexPrevButton, FacePressed);
        DrawButton(IndexNextButton, FacePressed);
        AnimStep = StepGallery;
        PlaySoundIndex(SoundGalleryIn);
        return;
    }
    if (InRow(t[FortuneButton], x, y)) {
        if (t[FortuneButton].State == FaceEnabled) FortuneOrRandomAction(true);
        return;
    }
    if (InRow(t[RandomButton], x, y)) {
        if (t[RandomButton].State == FaceEnabled) FortuneOrRandomAction(false);
        return;
    }
    if (InRow(t[CreatorButton], x, y)) {
        if (t[CreatorButton].State != FaceEnabled) return;
        DrawButton(CreatorButton, FacePressed);
        ShowCreatorInfo(CurrentCard);
        AnimStep = StepCreatorHeld;
        return;
    }
    if (InRow(t[HomePageButton], x, y)) {
        if (t[HomePageButton].State != FaceEnabled) return;
        DrawButton(HomePageButton, FacePressed);
        PlaySoundIndex(SoundClick);
        AnimStep = StepWebPage;
        return;
    }
    const int hidden = t[HiddenButton].State;
    if (InRow(t[HiddenButton], x, y) && (hidden == FaceEnabled || hidden == FaceOffered)) {
        HiddenToggleAction();
        return;
    }
    const int starLeft = LightX + LightCenter - StarRangeX, starTop = LightY + LightCenter - StarRangeY;
    if (PtInBox(starLeft, starTop, 2 * StarRangeX, 2 * StarRangeY, x, y) && (LightShow || CurrentCard == IntroCard)) {
        SetCursorShape(CursorStar);
        FlushLightArea();
        MoveStarTo(x, y);
        ResetAllSparks();
        PlaySoundIndex(SoundPopup);
        AnimStep = StepStarDrag;
        return;
    }
    SetPenPressedCursor();
    PlaySoundIndex(SoundDrag);
    AnimStep = StepDrag;
}

void TQuorixFM::FortuneOrRandomAction(bool fortune) {
    DrawButton(fortune ? FortuneButton : RandomButton, FacePressed);
    SetCurrentCard(fortune ? CardFromWish() : RandomCard());
    MarkCardSeen(CurrentCard, false);
    FortuneTold = true;
    AnimStep = StepFlip;
    Memo1.setReadOnly(true);
    PlaySoundIndex(fortune ? SoundFortune : SoundRandom);
}

void TQuorixFM::HiddenToggleAction() {
    DrawButton(HiddenButton, FacePressed);
    HiddenShown = !HiddenShown;
    HiddenToggling = true;
    AnimStep = StepFlip;
    Memo1.setReadOnly(true);
    PlaySoundIndex(SoundFortune);
}

void TQuorixFM::FormMouseMove(const plat::Control* sender, plat::ShiftState shift, int x, int y) {
    (void)shift;
    ToWindow(sender, x, y);
    if (Closing || (AnimStep != StepDrag && AnimStep != StepStarDrag)) return;
    p_.window.setPosition(p_.window.left() + x - DragX, p_.window.top() + y - DragY);
}

void TQuorixFM::FormMouseUp(const plat::Control* sender, plat::MouseButton button, plat::ShiftState shift, int x,
                            int y) {
    (void)button;
    (void)shift;
    ToWindow(sender, x, y);
    MascotHeld = false;
    if (Closing || AnimStep == StepIdle) return;
    if (AnimStep == StepDrag || AnimStep == StepStarDrag) {
        PlaySoundIndex(SoundClick);
    } else if (AnimStep == StepCreatorHeld) {
        DrawButton(CreatorButton, FaceEnabled);
        HideCreatorInfo(CurrentCard);
    }
    if (AnimStep < StepReleaseLimit) {
        SetPenCursor();
        AnimStep = StepIdle;
    }
    DragX = x;
    DragY = y;
}

void TQuorixFM::ClickButtonLeft(int x, int y, plat::ShiftState shift) {
    FormMouseDown(nullptr, plat::MouseButton::Left, shift, x, y);
    FormMouseUp(nullptr, plat::MouseButton::Left, shift, x, y);
}

void TQuorixFM::ClickButtonRight(int x, int y, plat::ShiftState shift) {
    FormMouseDown(nullptr, plat::MouseButton::Right, shift, x, y);
    FormMouseUp(nullptr, plat::MouseButton::Right, shift, x, y);
}

void TQuorixFM::FormKeyDown(int key, plat::ShiftState shift) {
    if (Closing || AnimStep != StepIdle) return;
    if (key == plat::VK_RETURN) {
        ClickButtonLeft(ButtonTable[FortuneButton].X, ButtonTable[FortuneButton].Y, shift);
    } else if (key == plat::VK_ESCAPE) {
        Memo1.setText({});
        PlaySoundIndex(SoundClear);
    }
}

void TQuorixFM::Memo1Change() {
    if (!Memo1.readOnly() && !Closing) EnableFortuneButton(true);
}

void TQuorixFM::Memo1MouseDown(plat::MouseButton button, plat::ShiftState shift, int x, int y) {
    (void)shift;
    (void)x;
    (void)y;
    if (button == plat::MouseButton::Right) PlaySoundIndex(SoundPopup);
}
