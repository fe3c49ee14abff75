/*
 * Checks the sparks around the star by comparing the window with the back buffer. Sparks are drawn
 * onto the window alone, so pixels that differ inside the light area are sparks, and copying the
 * back buffer over the window wipes them. The light area lies at LightX and LightY plus the star's
 * offsets. Spark ages advance with Step, so the expected pixels depend on how many steps have run.
 */
#include "fixtures/FormFixture.h"

using Light = FormTest;

namespace {
constexpr plat::Color White = 0xFFFFFF;

// Pixels of the light area at the star's current place that differ between two pictures.
int Differences(const plat::Bitmap& a, const plat::Bitmap& b, int left, int top) {
    int n = 0;
    for (int y = top; y < top + LightSize; ++y)
        for (int x = left; x < left + LightSize; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}
}  // namespace

TEST_F(Light, SparksShowOnTheWindowAndNeverInTheBackBuffer) {
    f().NoMascot = true;  // its new actions change the frame picture, on purpose
    const plat::Bitmap before = f().BackBuffer;
    const int left = LightX + f().Light.starX(), top = LightY + f().Light.starY();
    int sparkFrames = 0;
    for (int i = 0; i < 80; ++i) {
        Step();
        ASSERT_EQ(f().BackBuffer, before) << "step " << i;
        const int d = Differences(Screen(), f().BackBuffer, left, top);
        sparkFrames += d > 0;
        // Whatever differs is a spark pixel, and the sparks are white.
        for (int y = top; y < top + LightSize; ++y)
            for (int x = left; x < left + LightSize; ++x)
                if (Screen().pixel(x, y) != f().BackBuffer.pixel(x, y)) {
                    const plat::Color c = Screen().pixel(x, y);
                    ASSERT_EQ(c, White) << std::hex << c;
                }
    }
    // A step may leave no spark in sight, so the count must pass 60 of 80 rather than reach 80.
    EXPECT_GT(sparkFrames, 60);
    // A repaint copies the back buffer, which holds no sparks, so they are gone until a later step
    // draws them.
    f().FormPaint();
    EXPECT_EQ(Differences(Screen(), f().BackBuffer, left, top), 0);
}

TEST_F(Light, SparksFlyOutFromTheStarAndComeBack) {
    // Particle 0 launched straight down with radius -9: first drawn at its eleventh step, at radius 2.
    fakes.random.floats = {0.0};
    // The queued 9 becomes radius -9, and the radius grows by 1 a step: -9 + 10 = 1 is still not
    // drawn, -9 + 11 = 2 is.
    fakes.random.ints = {9, 0, 0};
    f().ResetSpark(0);
    for (int i = 1; i <= SparkMax; ++i) {  // the others stay out of sight
        SparkRecord away = f().Light.sparks()[std::size_t(i)];
        // A long life keeps these sparks from being launched anew, and the far negative radius
        // keeps them undrawn for the whole test.
        away.Life = 1000;
        away.Radius = -1000;
        f().Light.putSpark(i, away);
    }
    const SparkRecord s = f().Light.sparks()[0];
    EXPECT_EQ(s.Radius, -9);
    EXPECT_EQ(s.Life, 43);
    EXPECT_EQ(s.CrossAge, 28);
    const int cx = LightX + f().Light.starX() + LightCenter, cy = LightY + f().Light.starY() + LightCenter;
    for (int step = 1; step <= 10; ++step) {
        Step();
        EXPECT_EQ(Differences(Screen(), f().BackBuffer, cx - LightCenter, cy - LightCenter), 0) << step;
    }
    Step();  // radius 2 straight down: a white cross centred on (cx + 1, cy + 3)
    for (const auto& [dx, dy] : {std::pair{1, 3}, {1, 2}, {1, 4}, {0, 3}, {2, 3}})
        EXPECT_EQ(Screen().pixel(cx + dx, cy + dy), White) << dx << "," << dy;
    EXPECT_EQ(Differences(Screen(), f().BackBuffer, cx - LightCenter, cy - LightCenter), 5);
    while (f().Light.sparks()[0].Age < f().Light.sparks()[0].CrossAge) Step();
    // A dot from now on.
    EXPECT_EQ(Differences(Screen(), f().BackBuffer, cx - LightCenter, cy - LightCenter), 1);
}

// Resting means frozen, not just unseen: the ages stay as they were, so the sparks go on from
// there when they show again.
TEST_F(Light, SparksRestOverACardWhenTheOptionIsOff) {
    f().LightShow = false;
    f().CurrentCard = 3;
    const TSparks before = f().Light.sparks();
    for (int i = 0; i < 5; ++i) Step();
    const int left = LightX + f().Light.starX(), top = LightY + f().Light.starY();
    EXPECT_EQ(Differences(Screen(), f().BackBuffer, left, top), 0);
    for (int i = 0; i <= SparkMax; ++i) EXPECT_EQ(f().Light.sparks()[std::size_t(i)].Age, before[std::size_t(i)].Age);
    f().CurrentCard = 0;  // over the introduction card they always show
    Step();
    EXPECT_EQ(f().Light.sparks()[0].Age, before[0].Age + 1);
}

// The light area starts 45 pixels left of and above the click. A click at x = 35 puts its left
// edge at -10, outside the window, so a negative start is a normal case.
TEST_F(Light, StarOffsetsFollowTheClick) {
    const struct { int x, y, starX, starY, areaLeft, areaTop; } cases[] = {
        {35, 47, -171, -251, -10, 2}, {205, 297, -1, -1, 160, 252}, {374, 546, 168, 248, 329, 501}};
    for (const auto& c : cases) {
        f().MoveStarTo(c.x, c.y);
        EXPECT_EQ(f().Light.starX(), c.starX);
        EXPECT_EQ(f().Light.starY(), c.starY);
        EXPECT_EQ(LightX + f().Light.starX(), c.areaLeft);
        EXPECT_EQ(LightY + f().Light.starY(), c.areaTop);
    }
}

TEST_F(Light, PlacingTheStarWipesTheOldPlace) {
    for (int i = 0; i < 30; ++i) Step();
    const int oldLeft = LightX + f().Light.starX(), oldTop = LightY + f().Light.starY();
    // Without a visible spark here the wipe check below would prove nothing.
    ASSERT_GT(Differences(Screen(), f().BackBuffer, oldLeft, oldTop), 0);
    Press(60, 80);
    EXPECT_EQ(Differences(Screen(), f().BackBuffer, oldLeft, oldTop), 0);
    Step();
    EXPECT_EQ(Differences(Screen(), f().BackBuffer, oldLeft, oldTop), 0);
    Release(60, 80);
}

TEST_F(Light, NoSparkDuringAFlipAndAFreshStartAfterIt) {
    for (int i = 0; i < 30; ++i) Step();
    Type("abc");
    PressButton(FortuneButton);
    const int left = LightX + f().Light.starX(), top = LightY + f().Light.starY();
    while (f().AnimStep != 0) {
        Step();
        // The step that returns AnimStep to 0 is not compared, because the sparks start afresh
        // there.
        if (f().AnimStep != 0) {
            ASSERT_EQ(Differences(Screen(), f().BackBuffer, left, top), 0) << f().AnimStep;
        }
    }
    for (const SparkRecord& s : f().Light.sparks()) EXPECT_EQ(s.Age, 0);
}
