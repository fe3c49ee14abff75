#include "app/MainUnit.h"

void TQuorixFM::FlushFrameRect(int x, int y, int width, int height) {
    p_.window.draw(x, y, BackBuffer, {x, y, width, height});
}

void TQuorixFM::CopyToFrame(const plat::Bitmap& src, int srcX, int srcY, int width, int height, int dstX,
                            int dstY, bool flush) {
    BackBuffer.copyRect(dstX, dstY, src, {srcX, srcY, width, height});
    if (flush) FlushFrameRect(dstX, dstY, width, height);
}

void TQuorixFM::DrawButton(int index, int state) {
    ButtonRecord& b = ButtonTable[index];
    b.State = state;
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
    for (int i = 0; i <= ButtonMax; ++i) {
        if (i == HiddenButton || ButtonTable[i].State != 2) continue;
        DrawButton(i, i == FortuneButton ? 0 : 1);
    }
}

void TQuorixFM::EnableFortuneButton(bool draw) {
    if (ButtonTable[FortuneButton].State == 1) return;
    ButtonTable[FortuneButton].State = 1;
    if (draw) DrawButton(FortuneButton, 1);
}

void TQuorixFM::DisableFortuneButton(bool draw) {
    if (ButtonTable[FortuneButton].State == 0) return;
    ButtonTable[FortuneButton].State = 0;
    if (draw) DrawButton(FortuneButton, 0);
}
