/*
 * Checks the number behind the heart gauge and how it is drawn into the form's back buffer and
 * onto the window. Amounts grow with the share of seen cards, pass through AddHeart, which may
 * refuse them, and end up as a bar length and an icon level. TakeDraws reports and clears the
 * draws recorded for a rectangle, so a bare call before an action throws away what the setup drew.
 */
#include "fixtures/MascotFixture.h"

using HeartGauge = MascotTest;

namespace {
constexpr plat::Rect GaugePlace{GaugeX, GaugeY, GaugeW, GaugeH};
constexpr plat::Rect BarPlace{GaugeX + GaugeBarX, GaugeY + GaugeBarY, GaugeBarW, GaugeBarH};
}  // namespace

// Up to eight seen cards the amount is lo + (hi - lo) * seen / 9 in whole numbers; with nine it is
// full instead. For 15, 38 and eight seen that gives 15 + 184 / 9 = 35, and for 5, 17, 32 the last
// card jumps from 15 to 32.
TEST_F(HeartGauge, SeenScaledGrowsWithTheShareOfSeenCards) {
    const struct { int lo, hi, full, seen, amount; } cases[] = {
        {15, 38, 38, 0, 15}, {15, 38, 38, 1, 17}, {15, 38, 38, 2, 20}, {15, 38, 38, 3, 22},
        {15, 38, 38, 4, 25}, {15, 38, 38, 5, 27}, {15, 38, 38, 6, 30}, {15, 38, 38, 7, 32},
        {15, 38, 38, 8, 35}, {15, 38, 38, 9, 38}, {5, 17, 32, 8, 15},  {5, 17, 32, 9, 32},
        {0, 10, 18, 0, 0},   {0, 10, 18, 8, 8},   {0, 10, 18, 9, 18},  {2, 7, 12, 1, 2},
    };
    for (const auto& c : cases) {
        SeeCards(c.seen);
        EXPECT_EQ(f().SeenScaled(c.lo, c.hi, c.full), c.amount) << c.lo << "," << c.hi << " seen " << c.seen;
    }
}

// The limit is compared with the value before the addition, not with the sum. 31 + 25 is therefore
// accepted and leaves 56, while 32 + 1 is refused and stays 32.
TEST_F(HeartGauge, AddHeartRefusesAtItsLimitsAndDrawsOnlyWhatItAccepts) {
    const struct { int before, delta, after; } cases[] = {
        {0, -1, 0}, {1, -1, 0}, {56, -1, 55}, {31, 25, 56}, {31, 1, 32},
        {32, 1, 32}, {56, 38, 56}, {0, 0, 0}, {32, 0, 32}, {33, -1, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " + " << c.delta);
        f().Heart.setValue(c.before);
        TakeDraws(BarPlace);
        f().AddHeart(c.delta);
        EXPECT_EQ(f().Heart.value(), c.after);
        // A delta of 0 counts as an increase: at 0 it still causes one bar drawing, at 32 none.
        const bool accepted = c.delta < 0 ? c.before > 0 : c.before < HeartMax;
        EXPECT_EQ(TakeDraws(BarPlace), accepted ? 1 : 0);
    }
}

// The bar stops at 32 although the value may reach 56. The icon has level 1 at 0, level 2 from 1
// to 12 and level 3 from 13 on.
TEST_F(HeartGauge, BarAndIconFollowTheValue) {
    const struct { int value, bar, level; } cases[] = {
        {0, 0, 1}, {1, 1, 2}, {12, 12, 2}, {13, 13, 3}, {20, 20, 3}, {32, 32, 3}, {56, 32, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        f().Heart.setValue(c.value);
        f().Heart.noneShown();
        f().DrawGauge(true);
        EXPECT_TRUE(ShowsGauge(f().BackBuffer, c.bar, c.level));
        EXPECT_EQ(f().Heart.shownLevel(), c.level);
        EXPECT_TRUE(SameRect(Screen(), GaugePlace, f().BackBuffer, GaugeX, GaugeY));
    }
}

TEST_F(HeartGauge, LevelChangesRedrawTheIconAtTheirBoundaries) {
    const plat::Rect icon{GaugeX + GaugeHeartX, GaugeY + GaugeHeartY, GaugeHeartW, GaugeHeartH};
    const struct { int before, delta, level; bool redrawn; } cases[] = {
        {0, 1, 2, true}, {1, -1, 1, true}, {1, 1, 2, false}, {12, 1, 3, true}, {13, -1, 2, true}, {14, -1, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " + " << c.delta);
        f().Heart.setValue(c.before);
        f().Heart.noneShown();
        f().DrawGauge(true);
        TakeDraws(icon);
        f().AddHeart(c.delta);
        EXPECT_EQ(f().Heart.shownLevel(), c.level);
        EXPECT_EQ(TakeDraws(icon), c.redrawn ? 1 : 0);
        // The hearts, below the bar's rows that a bar drawing may have covered.
        const int below = GaugeBarY + GaugeBarH - GaugeHeartY;
        // The source image stacks the gauge pictures GaugeH apart: the empty frame first, then
        // levels 1 to 3 below it.
        EXPECT_TRUE(SameRect(Screen(), {icon.x, icon.y + below, icon.w, icon.h - below}, f().MascotImage,
                             GaugeSrcX + GaugeHeartX, GaugeSrcY + GaugeHeartY + below + c.level * GaugeH));
    }
}

TEST_F(HeartGauge, StartsFromTheSeenShareAndIsDrawnIntoTheFramePicture) {
    for (const int seen : {0, 5, 9}) {
        SCOPED_TRACE(seen);
        SeeCards(seen);
        std::string record;
        f().SeenCardsToString(record);
        PutSettings("[Quorix.ini]\r\nFate=0\r\nCardOK=" + record + "\r\n");
        TQuorixFM form(platform);
        form.FormCreate();
        // Nine seen give 18, fewer give seen * 10 / 9: five seen start at 50 / 9 = 5, which is
        // level 2.
        EXPECT_EQ(form.Heart.value(), seen == 9 ? 18 : seen * 10 / 9);
        EXPECT_EQ(form.Heart.shownLevel(), form.Heart.value() == 0 ? 1 : form.Heart.value() <= 12 ? 2 : 3);
        EXPECT_TRUE(ShowsGauge(form.BackBuffer, std::min(form.Heart.value(), 32), form.Heart.shownLevel()));
    }
}

// Hiding the gauge stops the drawing, not the counting: its shown level becomes -1, yet AddHeart
// still takes 20 to 19. A changed flag reaches the picture through ApplyNoHartGauge.
TEST_F(HeartGauge, HiddenGaugeKeepsCountingAndShowsTheValueWhenBack) {
    f().Heart.setValue(20);
    f().NoHartGauge = true;
    f().ApplyNoHartGauge();
    EXPECT_TRUE(SameRect(Screen(), GaugePlace, f().MascotImage, GaugeSrcX, GaugeSrcY));  // the empty frame
    EXPECT_EQ(f().Heart.shownLevel(), -1);
    TakeDraws(BarPlace);
    f().AddHeart(-1);
    EXPECT_EQ(f().Heart.value(), 19);
    EXPECT_EQ(TakeDraws(BarPlace), 0);
    f().Heart.setValue(20);
    f().NoHartGauge = false;
    f().ApplyNoHartGauge();
    EXPECT_TRUE(ShowsGauge(Screen(), 20, 3));
    EXPECT_EQ(f().Heart.shownLevel(), 3);
    // With the mascot hidden the gauge stays away.
    f().NoMascot = true;
    f().ApplyNoMascot();
    f().ApplyNoHartGauge();
    EXPECT_TRUE(SameRect(Screen(), GaugePlace, f().MascotImage, GaugeSrcX, GaugeSrcY));
}

// Four cards are seen before each draw. The fortune gains equal SeenScaled(15, 38, 38) = 15 + 92 /
// 9 = 25 for a new card and SeenScaled(5, 17, 32) = 5 + 48 / 9 = 10 for a seen one. Five seen
// would make the first 27, so the new card must not be counted before the gain is worked out.
TEST_F(HeartGauge, FortuneAndRandomRaiseTheHeartByNewnessAndShare) {
    const struct { bool fortune, isNew; int gain; } cases[] = {
        {true, true, 25}, {true, false, 10}, {false, true, 22}, {false, false, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.fortune ? "fortune" : "random") << (c.isNew ? " new" : " seen"));
        Create();
        Type("a");
        const int card = c.fortune ? f().CardFromWish() : 7;
        // Four cards seen, the drawn one among them or not.
        const int others[] = {1, 2, 3, 4, 5, 6, 8, 9};
        f().MarkCardUnseen(0, true);
        int marked = 0;
        // A card that is not new takes one of the four places itself, so the share stays the same
        // in both cases.
        if (!c.isNew) f().MarkCardSeen(card, false), ++marked;
        for (const int k : others)
            if (marked < 4 && k != card) f().MarkCardSeen(k, false), ++marked;
        f().CountSeenCards();
        f().Heart.setValue(1);
        if (c.fortune)
            PressButton(FortuneButton);
        else
            DrawRandom(card);
        ASSERT_EQ(f().CurrentCard, card);
        EXPECT_EQ(f().Heart.value(), 1 + c.gain);
    }
}

// 31 is just under the limit, so the gain of 22 goes in whole and the bar shows its full 32. At 53
// the second draw's gain is refused.
TEST_F(HeartGauge, NewCardFillsTheGaugeAndLaterIncreasesAreRefused) {
    SeeCards(4);
    f().Heart.setValue(31);
    DrawRandom(6);
    EXPECT_EQ(f().Heart.value(), 31 + 22);
    EXPECT_EQ(f().Heart.shownLevel(), 3);
    EXPECT_TRUE(ShowsGauge(Screen(), 32, 3));
    StepUntilIdle();
    DrawRandom(6);
    EXPECT_EQ(f().Heart.value(), 53 - 2);  // only the mascot's two action ends of the flip
}

TEST_F(HeartGauge, HiddenMascotLeavesTheHeartAlone) {
    f().NoMascot = true;
    f().Heart.setValue(3);
    DrawRandom(2);
    EXPECT_EQ(f().Heart.value(), 3);
    Press(400, 200);
    EXPECT_EQ(f().Heart.value(), 3);
}

// Esc empties the memo and plays sound 7 in every case. The heart goes to 0 only without a
// modifier and with the mascot shown; hiding the gauge alone suppresses the drawing but not the
// reset.
TEST_F(HeartGauge, EscClearsTheWishAndResetsTheHeartUnlessAModifierIsHeld) {
    const struct { plat::ShiftState shift; bool hidden, gaugeHidden, reset, drawn; } cases[] = {
        {0, false, false, true, true},
        {0, false, true, true, false},
        {plat::ssShift, false, false, false, false},
        {plat::ssCtrl, false, false, false, false},
        {plat::ssAlt, false, false, false, false},
        {0, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.shift << (c.hidden ? " hidden" : "") << (c.gaugeHidden ? " no gauge" : ""));
        Create();
        Type("wish");
        f().NoMascot = c.hidden;
        f().NoHartGauge = c.gaugeHidden;
        f().Heart.setValue(20);
        f().Heart.noneShown();
        f().DrawGauge(true);
        Sounds();
        TakeDraws(GaugePlace);
        f().FormKeyDown(plat::VK_ESCAPE, c.shift);
        EXPECT_EQ(f().Memo1.text(), "");
        EXPECT_EQ(Sounds(), std::vector<int>{7});
        EXPECT_EQ(f().Heart.value(), c.reset ? 0 : 20);
        EXPECT_EQ(TakeDraws(GaugePlace), c.drawn ? 1 : 0);
        if (c.drawn) {
            EXPECT_TRUE(SameRect(Screen(), GaugePlace, f().MascotImage, GaugeSrcX, GaugeSrcY + GaugeH));  // empty, level 1
        }
    }
}
