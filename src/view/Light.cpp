/*
 * Animates the sparks around the star, one step per call of DrawLightFrame. Each frame starts from
 * a fresh piece of BackBuffer copied into LightBuffer, gets the sparks painted on it and goes to
 * the window in one draw. BackBuffer itself stays without sparks, so the next frame needs no
 * erasing.
 */
#include <cmath>
#include <numbers>

#include "app/MainUnit.h"

void TQuorixFM::ResetSpark(int index) {
    SparkRecord& s = Sparks.at(std::size_t(index));
    s.Angle = p_.random.randomFloat() * 2 * std::numbers::pi;
    // Starting at 0 to -9 delays the first drawing, which needs a radius above 1: from -9 it takes
    // 11 frames, so the sparks do not leave together.
    s.Radius = -p_.random.random(10);
    s.Age = 0;
    s.Life = SparkLife - p_.random.random(10);
    s.CrossAge = SparkLife - 15 - p_.random.random(15);
}

void TQuorixFM::ResetAllSparks() {
    for (int i = 0; i <= SparkMax; ++i) ResetSpark(i);
}

void TQuorixFM::DrawLightFrame() {
    const int left = LightX + StarX, top = LightY + StarY;
    LightBuffer.copyRect(0, 0, BackBuffer, {left, top, LightSize, LightSize});
    if (LightShow || CurrentCard == IntroCard) {
        for (int i = 0; i <= SparkMax; ++i) {
            SparkRecord& s = Sparks[std::size_t(i)];
            if (s.Age < s.Life) {
                ++s.Age;
                ++s.Radius;
                if (s.Radius > 1) DrawSpark(LightBuffer, s.Radius, LightCenter, s.CrossAge, s.Age, s.Angle);
            } else {
                ResetSpark(i);
            }
        }
    }
    p_.window.draw(left, top, LightBuffer, {0, 0, LightSize, LightSize});
    CardColumnsShown.reset();  // the sparks are on the window only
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

void TQuorixFM::FlushLightArea() { FlushFrameRect(LightX + StarX, LightY + StarY, LightSize, LightSize); }

void TQuorixFM::SetStarPos(int x, int y) {
    StarX = x;
    StarY = y;
}

// The spark centre lands on x - 1, y - 1; the one-pixel offsets in DrawSpark bring the cross
// strips onto x and y.
void TQuorixFM::MoveStarTo(int x, int y) { SetStarPos(x - LightX - LightCenter - 1, y - LightY - LightCenter - 1); }
