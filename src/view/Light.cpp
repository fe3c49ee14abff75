/*
 * Plays the sparks round the star: each frame starts from a clean copy of BackBuffer in
 * LightBuffer, ages and draws the sparks there and shows the result, so BackBuffer itself never
 * receives a spark here.
 */
#include <cmath>

#include "app/MainUnit.h"

void TQuorixFM::ResetSpark(int index) { Light.resetSpark(index, p_.random); }

void TQuorixFM::ResetAllSparks() {
    for (int i = 0; i <= SparkMax; ++i) ResetSpark(i);
}

void TQuorixFM::DrawLightFrame() {
    const plat::Rect area = Light.area();
    LightBuffer.copyRect(0, 0, BackBuffer, area);
    if (LightShow || CurrentCard == IntroCard) {
        for (int i = 0; i <= SparkMax; ++i) {
            // Ageing happens inside this test, once per spark and frame; a spark that has just
            // started again is left out of this frame.
            if (!Light.ageSpark(i, p_.random)) continue;
            const SparkRecord& s = Light.sparks()[std::size_t(i)];
            if (s.Radius > 1) DrawSpark(LightBuffer, s.Radius, LightCenter, s.CrossAge, s.Age, s.Angle);
        }
    }
    ShowOnWindow(area.x, area.y, LightBuffer, {0, 0, LightSize, LightSize});
    Columns.forget();  // the sparks are on the window only
}

void TQuorixFM::DrawSpark(plat::Bitmap& canvas, int radius, int center, int crossAge, int age, double angle) {
    const int x = int(std::trunc(std::sin(angle) * radius)) + center;
    const int y = int(std::trunc(std::cos(angle) * radius)) + center;
    if (age < crossAge) {
        canvas.copyRect(x + 1, y, StarImage, SparkVertRect);
        canvas.copyRect(x, y + 1, StarImage, SparkHorzRect);
    } else {
        canvas.copyRect(x, y, StarImage, SparkDotRect);
    }
}

void TQuorixFM::FlushLightArea() {
    const plat::Rect area = Light.area();
    FlushFrameRect(area.x, area.y, area.w, area.h);
}

void TQuorixFM::SetStarPos(int x, int y) { Light.setStar(x, y); }

// The extra 1 puts the middle of the cross on (x, y), since DrawSpark sets its two strips one
// pixel in.
void TQuorixFM::MoveStarTo(int x, int y) { SetStarPos(x - LightX - LightCenter - 1, y - LightY - LightCenter - 1); }
