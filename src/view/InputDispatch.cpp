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
    if (Closing || AnimStep != 0) return;
    DragX = x;
    DragY = y;

    if (button == plat::MouseButton::Right) return;
    if (button != plat::MouseButton::Left) {
        SetPenPressedCursor();
        AnimStep = 1;
        PlaySoundIndex(9);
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
        if (t[arrow].State != 1) return;
        DrawButton(IndexPrevButton, 2);
        DrawButton(IndexNextButton, 2);
        AnimStep = 500;
        PlaySoundIndex(5);
        return;
    }
    if (InRow(t[FortuneButton], x, y)) {
        if (t[FortuneButton].State == 1) FortuneOrRandomAction(true);
        return;
    }
    if (InRow(t[RandomButton], x, y)) {
        if (t[RandomButton].State == 1) FortuneOrRandomAction(false);
        return;
    }
    if (InRow(t[CreatorButton], x, y)) {
        if (t[CreatorButton].State != 1) return;
        DrawButton(CreatorButton, 2);
        ShowCreatorInfo(CurrentCard);
        AnimStep = 3;
        return;
    }
    if (InRow(t[HomePageButton], x, y)) {
        if (t[HomePageButton].State != 1) return;
        DrawButton(HomePageButton, 2);
        PlaySoundIndex(10);
        AnimStep = 550;
        return;
    }
    if (InRow(t[HiddenButton], x, y) && (t[HiddenButton].State == 1 || t[HiddenButton].State == 3)) {
        HiddenToggleAction();
        return;
    }
    const int starLeft = LightX + LightCenter - StarRangeX, starTop = LightY + LightCenter - StarRangeY;
    if (PtInBox(starLeft, starTop, 2 * StarRangeX, 2 * StarRangeY, x, y) && (LightShow || CurrentCard == 0)) {
        SetCursorShape(1);
        FlushLightArea();
        MoveStarTo(x, y);
        ResetAllSparks();
        PlaySoundIndex(11);
        AnimStep = 2;
        return;
    }
    SetPenPressedCursor();
    PlaySoundIndex(9);
    AnimStep = 1;
}

void TQuorixFM::FortuneOrRandomAction(bool fortune) {
    DrawButton(fortune ? FortuneButton : RandomButton, 2);
    SetCurrentCard(fortune ? CardFromWish() : RandomCard());
    MarkCardSeen(CurrentCard, false);
    FortuneTold = true;
    AnimStep = 1000;
    Memo1.setReadOnly(true);
    PlaySoundIndex(fortune ? 2 : 3);
}

void TQuorixFM::HiddenToggleAction() {
    DrawButton(HiddenButton, 2);
    HiddenShown = !HiddenShown;
    HiddenToggling = true;
    AnimStep = 1000;
    Memo1.setReadOnly(true);
    PlaySoundIndex(2);
}

void TQuorixFM::FormMouseMove(const plat::Control* sender, plat::ShiftState shift, int x, int y) {
    (void)shift;
    ToWindow(sender, x, y);
    if (Closing || (AnimStep != 1 && AnimStep != 2)) return;
    p_.window.setPosition(p_.window.left() + x - DragX, p_.window.top() + y - DragY);
}

void TQuorixFM::FormMouseUp(const plat::Control* sender, plat::MouseButton button, plat::ShiftState shift, int x,
                            int y) {
    (void)button;
    (void)shift;
    ToWindow(sender, x, y);
    MascotHeld = false;
    if (Closing || AnimStep == 0) return;
    if (AnimStep == 1 || AnimStep == 2) {
        PlaySoundIndex(10);
    } else if (AnimStep == 3) {
        DrawButton(CreatorButton, 1);
        HideCreatorInfo(CurrentCard);
    }
    if (AnimStep < 100) {
        SetPenCursor();
        AnimStep = 0;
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
    if (Closing || AnimStep != 0) return;
    if (key == plat::VK_RETURN) {
        ClickButtonLeft(ButtonTable[FortuneButton].X, ButtonTable[FortuneButton].Y, shift);
    } else if (key == plat::VK_ESCAPE) {
        Memo1.setText({});
        PlaySoundIndex(7);
    }
}

void TQuorixFM::Memo1Change() {
    if (!Memo1.readOnly() && !Closing) EnableFortuneButton(true);
}

void TQuorixFM::Memo1MouseDown(plat::MouseButton button, plat::ShiftState shift, int x, int y) {
    (void)shift;
    (void)x;
    (void)y;
    if (button == plat::MouseButton::Right) PlaySoundIndex(11);
}
