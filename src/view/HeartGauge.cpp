/*
 * Draws the heart gauge from frames stacked in the mascot picture: back, then bar, then heart
 * icon, into the back buffer and from there to the window. Heart holds both the value and the
 * level last drawn, which decides whether the icon needs drawing again. AddHeart and ResetHeart do
 * not look at NoMascot, so their callers must.
 */
#include "app/MainUnit.h"
#include "support/MySysU.h"
#include "platform/formats/ShiftJis.h"

namespace {

constexpr int GaugeFrameH = GaugeH;  // the art frames are stacked one gauge high
constexpr int EmptyFrame = GaugeEmptyFrame, BaseFrame = 1, FullBarFrame = 2;

int GaugeFrameY(int frame) { return GaugeSrcY + GaugeFrameH * frame; }

}  // namespace

int TQuorixFM::SeenScaled(int lo, int hi, int full) const {
    if (AllSeen) return full;
    // Multiplied before dividing, or the fraction would be lost: from 15 to 38 with half the cards
    // seen gives 15 + 11 = 26.
    return lo + (hi - lo) * History.seenCount() / CardCount;
}

void TQuorixFM::AddHeart(int delta) {
    // The value is added first, so it goes on changing while the gauge is hidden.
    if (!Heart.add(delta) || NoHartGauge) return;
    DrawGaugeBar(true);
    UpdateHeartIcon(true);
}

void TQuorixFM::ResetHeart() {
    Heart.setValue(0);
    if (!NoHartGauge) DrawGauge(true);
}

void TQuorixFM::DrawGaugeBack(int frame) {
    CopyToFrame(MascotImage, GaugeSrcX, GaugeFrameY(frame), GaugeW, GaugeH, GaugeX, GaugeY, false);
}

void TQuorixFM::DrawGaugeBar(bool flush) {
    int v = Heart.value();
    ClampInt(v, 0, GaugeBarW);
    const int srcX = GaugeSrcX + GaugeBarX, dstX = GaugeX + GaugeBarX, dstY = GaugeY + GaugeBarY;
    CopyToFrame(MascotImage, srcX, GaugeFrameY(FullBarFrame) + GaugeBarY, v, GaugeBarH, dstX, dstY, false);
    // The full bar fills the first v columns and the base frame the rest; source and target both
    // shift by v, so the two pieces meet.
    CopyToFrame(MascotImage, srcX + v, GaugeFrameY(BaseFrame) + GaugeBarY, GaugeBarW - v, GaugeBarH, dstX + v, dstY,
                false);
    if (flush) FlushFrameRect(dstX, dstY, GaugeBarW, GaugeBarH);
}

void TQuorixFM::UpdateHeartIcon(bool flush) {
    if (Heart.level() == Heart.shownLevel()) return;
    // Read before DrawHeartIcon overwrites it; negative means no icon was showing, and a first
    // drawing is not announced.
    const bool shown = Heart.shownLevel() >= 0;
    DrawHeartIcon(Heart.level(), flush);
    if (shown) p_.window.announce(plat::utf8ToSjis("ハートゲージ レベル" + std::to_string(Heart.level())));
}

void TQuorixFM::DrawHeartIcon(int level, bool flush) {
    CopyToFrame(MascotImage, GaugeSrcX + GaugeHeartX, GaugeFrameY(level) + GaugeHeartY, GaugeHeartW, GaugeHeartH,
                GaugeX + GaugeHeartX, GaugeY + GaugeHeartY, flush);
    Heart.shown(level);
}

// The base frame carries the level-1 heart; the icon is drawn over it only when its level differs.
void TQuorixFM::DrawGauge(bool flush) {
    DrawGaugeBack(BaseFrame);
    DrawGaugeBar(false);
    UpdateHeartIcon(false);
    if (flush) FlushGauge();
}

void TQuorixFM::EraseGauge() {
    DrawGaugeBack(EmptyFrame);
    FlushGauge();
    Heart.noneShown();
}

void TQuorixFM::FlushGauge() { FlushFrameRect(GaugeX, GaugeY, GaugeW, GaugeH); }

void TQuorixFM::ApplyNoHartGauge() {
    if (NoMascot) return;
    if (NoHartGauge)
        EraseGauge();
    else
        DrawGauge(true);
}
