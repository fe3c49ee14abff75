/*
 * Draws in two stages: pictures go into BackBuffer first, and a flush then copies the finished
 * rectangle to the window. ShowOnWindow repeats each such copy into Shown, which thus follows what
 * the window was given. The button methods keep each row's State together with the face drawn for
 * it.
 */
#include "app/MainUnit.h"

void TQuorixFM::ShowOnWindow(int x, int y, const plat::Bitmap& src, plat::Rect r) {
    p_.window.draw(x, y, src, r);
    if (Shown.width() != BackBuffer.width() || Shown.height() != BackBuffer.height() ||
        Shown.scale() != BackBuffer.scale())
        Shown = BackBuffer;
    Shown.copyRect(x, y, src, r);
}

void TQuorixFM::FlushFrameRect(int x, int y, int width, int height) {
    ShowOnWindow(x, y, BackBuffer, {x, y, width, height});
}

void TQuorixFM::CopyToFrame(const plat::Bitmap& src, int srcX, int srcY, int width, int height, int dstX,
                            int dstY, bool flush) {
    BackBuffer.copyRect(dstX, dstY, src, {srcX, srcY, width, height});
    if (flush) FlushFrameRect(dstX, dstY, width, height);
}

void TQuorixFM::DrawButton(int index, int state) {
    ButtonRecord& b = ButtonTable[index];
    b.State = state;
    // The faces lie side by side in the picture: for a button 40 wide, state 2 starts 80 to the
    // right of SrcX.
    CopyToFrame(ButtonImage, b.SrcX + b.Width * state, b.SrcY, b.Width, b.Height, b.X, b.Y, true);
}

void TQuorixFM::DrawAllButtons() {
    for (int i = ButtonMin; i <= ButtonMax; ++i) {
        if (i == HiddenButton)
            UpdateHiddenButton();
        else
            DrawButton(i, ButtonTable[i].State);
    }
}

void TQuorixFM::ReleaseButtons() {
    for (int i = IndexPrevButton; i <= ButtonMax; ++i) {
        if (i == HiddenButton || ButtonTable[i].State != FacePressed) continue;
        // The fortune button stays disabled after its press until Memo1Change enables it again.
        DrawButton(i, i == FortuneButton ? FaceDisabled : FaceEnabled);
    }
}

void TQuorixFM::EnableFortuneButton(bool draw) {
    if (ButtonTable[FortuneButton].State == FaceEnabled) return;
    ButtonTable[FortuneButton].State = FaceEnabled;
    if (draw) DrawButton(FortuneButton, FaceEnabled);
}

void TQuorixFM::DisableFortuneButton(bool draw) {
    if (ButtonTable[FortuneButton].State == FaceDisabled) return;
    ButtonTable[FortuneButton].State = FaceDisabled;
    if (draw) DrawButton(FortuneButton, FaceDisabled);
}
