/*
 * Checks the mascot's movement, its choice of cel and its effect on the heart. A cel is a pose and
 * a face, stored at column pose * 3 + face of the image, with three rows for the movement. Step
 * advances a counter; when an action has run out, the heart is adjusted, another cel may be chosen
 * and the movement starts again. The moving rows go onto the window, while the frame picture keeps
 * row 0. Random results come from a queue, so the order in which they are drawn is part of what is
 * tested.
 */
#include "fixtures/MascotFixture.h"

using Mascot = MascotTest;

// The first three steps of an action show rows 2, 1 and 0, and the rest draw nothing. A delay of 7
// makes 8 steps because the counter runs from 0 to 7.
TEST_F(Mascot, ActionLastsItsDelayPlusOneStepsAndMovesThroughRowsTwoOneZero) {
    const struct { int speed, delay, steps; } cases[] = {{0, 7, 8}, {3, 10, 11}, {9, 64, 65}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        Create();
        f().Mascot.setSpeed(c.speed);
        ASSERT_EQ(f().Mascot.delay(), c.delay);
        EndActionNext();
        MascotDraws();
        for (int i = 0; i < 3 * c.steps; ++i) {
            SCOPED_TRACE(i);
            Step();
            const int phase = i % c.steps;
            ASSERT_EQ(MascotDraws(), phase <= 2 ? 1 : 0);
            if (phase <= 2) {
                EXPECT_TRUE(WindowShows(phase == 0 ? 2 : phase == 1 ? 1 : 0));
            }
            EXPECT_TRUE(FrameShows(0));
            EXPECT_FALSE(f().IsMascotBlank());
        }
    }
}

// A repaint in mid-movement falls back to row 0, yet the next step goes on with row 1: painting
// leaves the counter alone.
TEST_F(Mascot, InBetweenRowsGoOntoTheWindowOnly) {
    EndActionNext();
    Step();
    ASSERT_TRUE(WindowShows(2));
    EXPECT_TRUE(FrameShows(0));
    EXPECT_FALSE(FrameShows(2));
    f().FormPaint();  // a repaint shows the resting row
    EXPECT_TRUE(WindowShows(0));
    Step();
    EXPECT_TRUE(WindowShows(1));
    EXPECT_TRUE(FrameShows(0));
}

// Each end takes 1 from the heart, not below 0, then a coin of 0 changes the cel. In the second
// case the heart falls from 1 to 0 first, so face 1 can be chosen; a heart still above 0 would
// force face 2.
TEST_F(Mascot, ActionsThatEndAloneLowerTheHeartAndSometimesChangeTheCel) {
    f().Heart.setValue(2);
    const struct { int coin, heartAfter; bool newCel; } cases[] = {{1, 1, false}, {0, 0, true}, {1, 0, false}};
    for (const auto& c : cases) {
        ShowCel(1, 0);
        EndActionNext();
        fakes.random.ints = {c.coin, 2, 1};
        Step();
        EXPECT_EQ(f().Heart.value(), c.heartAfter);
        EXPECT_EQ(f().Mascot.pose(), c.newCel ? 2 : 1);
        EXPECT_EQ(f().Mascot.face(), c.newCel ? 1 : 0);
    }
}

// Rolls are taken as coin, pose and face, then extra ones where needed. A rolled face 2 needs
// another 2 to stay, otherwise the face is rolled again. Pose 3 with face 1 is the blank cel, so
// {0, 3, 1, 1} rolls a new pose and ends at pose 1, face 1.
TEST_F(Mascot, ChosenCelIsNeverTheBlankOneAndShowsFaceTwoWhileTheHeartIsUp) {
    const struct { const char* what; int heart; std::deque<int> rolls; int pose, face; } cases[] = {
        {"plain", 0, {0, 2, 1}, 2, 1},
        {"face 2 kept one time in three", 0, {0, 2, 2, 2}, 2, 2},
        {"face 2 redrawn", 0, {0, 2, 2, 1, 0}, 2, 0},
        {"blank cel turns to a front pose", 0, {0, 3, 1, 1}, 1, 1},
        {"back view with another face", 0, {0, 3, 0}, 3, 0},
        {"heart up forces face 2", 5, {0, 0, 0}, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Create();
        f().Heart.setValue(c.heart);
        ShowCel(1, 0);
        EndActionNext();
        fakes.random.ints = c.rolls;
        Step();
        EXPECT_EQ(f().Mascot.pose(), c.pose);
        EXPECT_EQ(f().Mascot.face(), c.face);
    }
}

TEST_F(Mascot, StartsInAFrontPoseRestingInTheFramePictureOnly) {
    const struct { std::deque<int> rolls; int pose, face; } cases[] = {
        {{2, 1}, 2, 1},
        {{3, 1, 0}, 0, 1},        // blank cel: a front pose
        {{3, 0, 2, 1}, 2, 1},     // back view: a front pose, face redrawn from 0 and 1
        {{3, 2, 0, 0, 1, 0}, 1, 0},  // back view, face 2 redrawn first
    };
    for (const auto& c : cases) {
        // Three zeros per spark plus one; if creation took a different number, the rolls below
        // would land on the wrong draws.
        fakes.random.ints.assign(std::size_t(SparkMax + 1) * 3 + 1, 0);  // the sparks and the first fate draw first
        fakes.random.ints.insert(fakes.random.ints.end(), c.rolls.begin(), c.rolls.end());
        // Cleared so that a nonzero pixel in the samples below would reveal a drawing on the
        // window.
        fakes.window.canvas().fill(0);
        TQuorixFM form(platform);
        form.FormCreate();
        EXPECT_EQ(form.Mascot.pose(), c.pose);
        EXPECT_EQ(form.Mascot.face(), c.face);
        // Counter 2 belongs to the resting row, so a new form starts with the movement already
        // over.
        EXPECT_EQ(form.Mascot.counter(), 2);
        EXPECT_TRUE(SameRect(form.BackBuffer, CelPlace, form.MascotImage, (c.pose * 3 + c.face) * MascotW, 0));
        for (int y = MascotY; y < MascotY + MascotH; y += 17)
            for (int x = MascotX; x < MascotX + MascotW; x += 7) ASSERT_EQ(Screen().pixel(x, y), 0u);
    }
}

TEST_F(Mascot, PressPlaysTheClickVoiceRaisesTheHeartAndTurnsToFaceTwo) {
    // The click voices in their order: B00, A12, A13.
    const struct { int voice, sound; } cases[] = {{0, 14}, {1, 12}, {2, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voice);
        Create();
        f().Mascot.setVoice(c.voice);
        ShowCel(1, 0);
        // Moves the counter off 0, so the 0 expected below proves a restart.
        CountSteps(5);
        Sounds();
        MascotDraws();
        Press(400, 200);
        EXPECT_EQ(Sounds(), std::vector<int>{c.sound});
        EXPECT_EQ(f().AnimStep, 0);
        EXPECT_TRUE(f().MascotHeld);
        EXPECT_EQ(Now(), (State{.heart = 2, .pose = 1, .face = 2, .counter = 0}));
        EXPECT_EQ(MascotDraws(), 1);
        EXPECT_TRUE(WindowShows(2));
        EXPECT_TRUE(FrameShows(0));
    }
}

// Face 2 is already showing, so the press does not restart the action: the counter stays at 5 and
// nothing is drawn.
TEST_F(Mascot, PressWithFaceTwoRaisesTheHeartButLetsTheMovementRun) {
    SeeCards(9);
    ShowCel(f().Mascot.pose(), 2);
    CountSteps(5);
    f().Heart.setValue(10);
    MascotDraws();
    Press(400, 200);
    EXPECT_EQ(f().Heart.value(), 16);  // every card seen: the full amount
    EXPECT_EQ(f().Mascot.counter(), 5);
    EXPECT_EQ(MascotDraws(), 0);
    Release(400, 200);
    EXPECT_FALSE(f().MascotHeld);
}

// The rectangle takes x from 390 to 447 and y from 177 to 314; 448 and 315 are just outside. While
// the mascot is hidden, a point inside starts a window drag.
TEST_F(Mascot, HitRectangleIsHalfOpenAndIgnoredWhileHidden) {
    const struct { int x, y; bool hidden; bool hit; } cases[] = {
        {390, 177, false, true},  {447, 314, false, true},  {389, 200, false, false},
        {448, 200, false, false}, {420, 176, false, false}, {420, 315, false, false},
        {400, 200, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << (c.hidden ? " hidden" : ""));
        Create();
        f().NoMascot = c.hidden;
        Press(c.x, c.y);
        EXPECT_EQ(f().MascotHeld, c.hit);
        EXPECT_EQ(f().AnimStep, c.hit ? 0 : 1);  // elsewhere here: the window drag
        EXPECT_EQ(Sounds(), std::vector<int>{c.hit ? 14 : 9});
        EXPECT_EQ(f().Heart.value(), c.hit ? 2 : 0);
        Release(c.x, c.y);
    }
}

TEST_F(Mascot, HoldingRaisesTheHeartAtEveryActionEndAndKeepsTheCel) {
    SeeCards(4);
    Press(400, 200);
    const int pose = f().Mascot.pose();
    ASSERT_EQ(f().Heart.value(), 2 + 3 * 4 / 9);
    for (int action = 1; action <= 3; ++action) {
        EndActionNext();
        Step();
        // Whole-number division: the press gave 2 + 12 / 9 = 3, and each action end adds 1 + 8 / 9
        // = 1, so three ends lead to 6.
        EXPECT_EQ(f().Heart.value(), 3 + action * (1 + 2 * 4 / 9));
        EXPECT_EQ(f().Mascot.pose(), pose);
        EXPECT_EQ(f().Mascot.face(), 2);
        EXPECT_TRUE(WindowShows(2));  // the movement plays again
    }
    Release(10, 500);  // anywhere
    EndActionNext();
    // The coin 1 keeps the cel; once released, the end lowers the heart again, from 6 to 5.
    fakes.random.ints = {1};
    Step();
    EXPECT_EQ(f().Heart.value(), 5);
}

// Hiding puts the blank cel, pose 3 and face 1, and the empty gauge frame into both pictures. The
// heart keeps its 7, but counter and drawing stop.
TEST_F(Mascot, HidingLeavesTheBlankCelAndFreezesEverything) {
    EndActionNext();
    Step();
    Step();  // between rows
    f().Heart.setValue(7);
    f().DrawGauge(true);
    f().NoMascot = true;
    f().ApplyNoMascot();
    EXPECT_TRUE(f().IsMascotBlank());
    EXPECT_TRUE(ShowsCel(f().BackBuffer, 3, 1, 0));
    EXPECT_TRUE(ShowsCel(Screen(), 3, 1, 2));
    EXPECT_TRUE(SameRect(f().BackBuffer, {GaugeX, GaugeY, GaugeW, GaugeH}, f().MascotImage, GaugeSrcX, GaugeSrcY));
    EXPECT_TRUE(SameRect(Screen(), {GaugeX, GaugeY, GaugeW, GaugeH}, f().MascotImage, GaugeSrcX, GaugeSrcY));
    EXPECT_EQ(f().Heart.shownLevel(), -1);
    const plat::Bitmap screen = Screen();
    const int counter = f().Mascot.counter();
    MascotDraws();
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(MascotDraws(), 0);
    EXPECT_EQ(f().Mascot.counter(), counter);
    EXPECT_EQ(f().Heart.value(), 7);
    EXPECT_TRUE(SameRect(Screen(), CelPlace, screen, MascotX, MascotY));
}

TEST_F(Mascot, ShowingAgainStartsAtHeartZeroWithANewActionAtOnce) {
    f().Heart.setValue(7);
    f().NoMascot = true;
    f().ApplyNoMascot();
    f().NoMascot = false;
    // No coin here: the two rolls are pose and face. The heart has to be back at 0 before the cel
    // is chosen, otherwise 7 would force face 2.
    fakes.random.ints = {2, 0};
    MascotDraws();
    f().ApplyNoMascot();
    EXPECT_EQ(Now(), (State{.heart = 0, .pose = 2, .face = 0, .counter = 0}));
    EXPECT_EQ(MascotDraws(), 1);
    EXPECT_TRUE(WindowShows(2));
    EXPECT_TRUE(FrameShows(0));
    EXPECT_EQ(f().Heart.shownLevel(), 1);
    EXPECT_TRUE(SameRect(Screen(), {GaugeX, GaugeY, GaugeW, GaugeH}, f().MascotImage, GaugeSrcX, GaugeSrcY + GaugeH));
    Step();
    EXPECT_TRUE(WindowShows(1));
}

// With the option set from the start the base picture stays bare, unlike hiding later, which
// leaves the blank cel and the empty frame.
TEST_F(Mascot, HiddenAtStartDrawsNeitherMascotNorGauge) {
    PutSettings("[Quorix.ini]\r\nFate=0\r\nNoMascot=1\r\n");
    TQuorixFM form(platform);
    form.FormCreate();
    const plat::Bitmap base = Decoded("Base");
    EXPECT_TRUE(SameRect(form.BackBuffer, CelPlace, base, MascotX, MascotY));
    EXPECT_TRUE(SameRect(form.BackBuffer, {GaugeX, GaugeY, GaugeW, GaugeH}, base, GaugeX, GaugeY));
}

// The flip counts its steps in AnimStep; the mascot's own counter runs beside it.
TEST_F(Mascot, MovesOnDuringACardChange) {
    DrawRandom(4);
    ASSERT_EQ(f().AnimStep, StepFlip);
    EndActionNext();
    MascotDraws();
    Step();
    EXPECT_EQ(MascotDraws(), 1);
    EXPECT_TRUE(WindowShows(2));
    Step();
    EXPECT_EQ(MascotDraws(), 1);
    EXPECT_TRUE(WindowShows(1));
}
