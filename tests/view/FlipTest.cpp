#include <functional>

#include "fixtures/FormFixture.h"
#include "platform/PicturePrefetch.h"

namespace {

enum Side { OldFace, Back, NewFace };
// step is the value of AnimStep before Step() runs; side and percent are what the window shows
// after it.
struct FlipFrame { int step; Side side; int percent; };

// What each step of a card change shows, from the press to the end.
constexpr FlipFrame Flip[] = {
    {1000, OldFace, 90}, {1001, OldFace, 78}, {1002, OldFace, 60}, {1003, OldFace, 35},
    {2000, Back, 0},     {2001, Back, 35},    {2002, Back, 60},    {2003, Back, 78},    {2004, Back, 90},
    {2005, Back, 100},   {2006, Back, 100},
    {3000, Back, 90},    {3001, Back, 78},    {3002, Back, 60},    {3003, Back, 35},
    {4000, NewFace, 0},  {4001, NewFace, 35}, {4002, NewFace, 60}, {4003, NewFace, 78}, {4004, NewFace, 90},
    {4005, NewFace, 100},
};

// Width and left edge of a 340-pixel card squeezed to the percentage.
int Width(int percent) { return std::max(4, 340 * percent / 100 / 2 * 2); }
// At 35 percent the width is 119 cut to 118, so the left edge is (340 - 118) / 2 + 36 = 147. At 0
// percent the lower bound of 4 applies and the edge is 204.
int Left(int percent) { return (340 - Width(percent)) / 2 + 36; }

}  // namespace

class Flipping : public FormTest {
protected:
    // The card on the window is the given picture squeezed to the given width.
    void ExpectCardOnWindow(const plat::Bitmap& picture, int percent) {
        // Samples the middle column, the second column from either side and, for a squeezed card,
        // the waves just beyond the frame. The outermost columns are avoided because the frame
        // overlaps them when the card is squeezed.
        const int w = Width(percent);
        const int x = Left(percent);
        const plat::Bitmap& screen = Screen();
        for (const int row : {10, 250, 480}) {
            EXPECT_EQ(screen.pixel(CardCenterX, 48 + row), picture.pixel(170, row)) << "row " << row;
            if (w > 4) {
                EXPECT_EQ(screen.pixel(x + 1, 48 + row), picture.pixel(340 / w, row)) << "left edge";
                EXPECT_EQ(screen.pixel(x + w - 2, 48 + row), picture.pixel((w - 2) * 340 / w, row)) << "right edge";
            }
            if (percent < 100) {
                EXPECT_EQ(screen.pixel(x - 5, 48 + row), f().NamiImage.pixel(x - 5 - NamiX, 48 + row - NamiY));
                EXPECT_EQ(screen.pixel(x + w + 4, 48 + row), f().NamiImage.pixel(x + w + 4 - NamiX, 48 + row - NamiY));
            }
        }
    }

    // Runs a card change step by step, checking each frame on the window.
    void WalkFlip(const plat::Bitmap& oldFace, const plat::Bitmap& newFace, bool labelsStay = false) {
        // Decoded from the resource, so the check does not rest on what the form holds in its own
        // slot.
        const plat::Bitmap back = Decoded("C999");
        for (const FlipFrame& frame : Flip) {
            SCOPED_TRACE(frame.step);
            // A step out of order ends the walk here, since the frames after it would be compared
            // with the wrong rows of the table.
            ASSERT_EQ(f().AnimStep, frame.step);
            Step();
            ExpectCardOnWindow(frame.side == OldFace ? oldFace : frame.side == Back ? back : newFace, frame.percent);
            // No trace of an earlier frame: the window's panel is the frame's picture, pixel for pixel.
            EXPECT_TRUE(SameRect(Screen(), {NamiX, NamiY, NamiW, NamiH}, f().BackBuffer, NamiX, NamiY));
            // Step 2005 hides the labels and 4005 shows them again beside the full-width new face.
            // Between two illustrations of one card the texts stay the same, so the labels stay
            // visible throughout.
            const bool labelsShown = labelsStay || frame.step < 2005 || frame.step == 4005;
            EXPECT_EQ(f().LabelTittle.visible(), labelsShown);
            EXPECT_EQ(f().LabelNo.visible(), labelsShown);
            EXPECT_EQ(f().LabelKaisetu.visible(), labelsShown);
            // The wish stays locked through the change, and step 4005 is the one that unlocks it.
            EXPECT_EQ(f().Memo1.readOnly(), frame.step != 4005);
        }
        EXPECT_EQ(f().AnimStep, 0);
    }
};

TEST_F(Flipping, AFortuneTurnsTheCardFromPressToLastFrame) {
    Type("abc");
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 1);
    PressButton(FortuneButton);
    EXPECT_EQ(Sounds(), std::vector<int>{2});
    EXPECT_EQ(f().CurrentCard, 9);
    EXPECT_TRUE(f().History.seen(9));
    EXPECT_TRUE(f().FortuneTold);
    EXPECT_TRUE(ShowsFace(Screen(), FortuneButton, 2));
    EXPECT_EQ(f().History.seenCount(), 0);  // counted when the face is revealed

    WalkFlip(Decoded("C000"), Decoded("C009"));
    EXPECT_EQ(f().History.seenCount(), 1);
    EXPECT_EQ(f().LabelNo.caption(), "CARD.009");
    EXPECT_EQ(f().LabelTittle.caption(), f().CardText[64]);
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 0);
    EXPECT_TRUE(ShowsFace(Screen(), FortuneButton, 0));
    EXPECT_TRUE(Sounds().empty());
    // The same wish again needs an edit of the wish first.
    PressButton(FortuneButton);
    EXPECT_EQ(f().AnimStep, 0);
}

TEST_F(Flipping, LabelsAreRefilledWhileTheBackIsShown) {
    Type("a");
    PressButton(FortuneButton);
    while (f().AnimStep != 2005) Step();
    // Until step 2005 runs, the captions still name the old card. That step refills them and hides
    // the labels, so the new texts are not seen beside the back.
    EXPECT_EQ(f().LabelNo.caption(), "CARD.000");
    Step();
    EXPECT_EQ(f().LabelNo.caption(), "CARD.007");
    EXPECT_FALSE(f().LabelNo.visible());
    EXPECT_EQ(f().CardImages[1], Decoded("C007"));
}

TEST_F(Flipping, RandomDrawTurnsToTheDrawnCard) {
    DrawRandom(6);
    EXPECT_EQ(Sounds(), std::vector<int>{3});
    EXPECT_EQ(f().CurrentCard, 6);
    EXPECT_TRUE(f().History.seen(6));
    EXPECT_TRUE(ShowsFace(Screen(), RandomButton, 2));
    WalkFlip(Decoded("C000"), Decoded("C006"));
    EXPECT_EQ(f().ButtonTable[RandomButton].State, 1);
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 0);
}

TEST_F(Flipping, UnseenCardTurnsToTheIntroductionPicture) {
    f().History.keepLastFortune(4, false, 10, -20);
    f().Wish = plat::utf8ToSjis("恋の行方");
    f().PopSaigenClick();
    EXPECT_EQ(Sounds(), std::vector<int>{2});
    EXPECT_EQ(Utf8(f().Memo1.text()), "恋の行方");
    EXPECT_EQ(f().Memo1.selStart(), int(f().Wish.size()));
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 0);  // a wish set while read-only enables nothing
    EXPECT_EQ(f().AnimStep, 999);
    Step();
    EXPECT_EQ(f().AnimStep, 1001);
    EXPECT_EQ(f().Light.starX(), 10);
    EXPECT_EQ(f().Light.starY(), -20);
    StepUntilIdle();
    EXPECT_EQ(f().CardImages[1], Decoded("C000"));
    EXPECT_EQ(f().LabelNo.caption(), "CARD.004");
    EXPECT_EQ(Utf8(f().LabelTittle.caption()), "？？？");
    EXPECT_FALSE(f().History.seen(4));
    EXPECT_FALSE(f().FortuneTold);
}

TEST_F(Flipping, UndoGoesBackAndForth) {
    DrawRandom(4);
    StepUntilIdle();
    DrawRandom(7);
    StepUntilIdle();
    ASSERT_EQ(f().CurrentCard, 7);
    Sounds();
    f().CardUndoClick();
    EXPECT_EQ(Sounds(), std::vector<int>{4});
    EXPECT_TRUE(f().Memo1.readOnly());
    StepUntilIdle();
    EXPECT_EQ(f().CurrentCard, 4);
    EXPECT_EQ(f().LabelNo.caption(), "CARD.004");
    EXPECT_EQ(f().CardImages[1], Decoded("C004"));
    // Undo swaps the present card with the one before it, so a second undo returns to card 7 and
    // not to something older than card 4.
    f().CardUndoClick();
    StepUntilIdle();
    EXPECT_EQ(f().CurrentCard, 7);
    EXPECT_EQ(f().CardImages[1], Decoded("C007"));
}

TEST_F(Flipping, HiddenButtonTurnsToTheSecondIllustrationAndBack) {
    SeeAll();
    DrawRandom(5);  // a card with a hidden illustration
    StepUntilIdle();
    // On this button face 3 offers the hidden illustration and face 1 is used while it is shown; 0
    // means there is nothing to offer.
    ASSERT_EQ(f().ButtonTable[HiddenButton].State, 3);
    EXPECT_TRUE(ShowsFace(Screen(), HiddenButton, 3));
    const std::string title = f().LabelTittle.caption();
    Sounds();

    PressButton(HiddenButton);
    EXPECT_EQ(Sounds(), std::vector<int>{2});
    EXPECT_TRUE(f().HiddenShown);
    WalkFlip(Decoded("C005"), Decoded("HC005"), /*labelsStay=*/true);
    EXPECT_EQ(f().LabelTittle.caption(), title);
    EXPECT_EQ(f().ButtonTable[HiddenButton].State, 1);
    EXPECT_TRUE(ShowsFace(Screen(), HiddenButton, 1));
    EXPECT_FALSE(f().HiddenToggling);

    PressButton(HiddenButton);
    StepUntilIdle();
    EXPECT_FALSE(f().HiddenShown);
    EXPECT_EQ(f().CardImages[1], Decoded("C005"));
    EXPECT_EQ(f().ButtonTable[HiddenButton].State, 3);
}

TEST_F(Flipping, AnotherCardStartsWithItsNormalIllustration) {
    SeeAll();
    DrawRandom(5);
    StepUntilIdle();
    PressButton(HiddenButton);
    StepUntilIdle();
    ASSERT_TRUE(f().HiddenShown);
    DrawRandom(1);
    StepUntilIdle();
    // The flag belongs to the card being left. Card 1 has a hidden illustration of its own, so the
    // button goes back to offering it.
    EXPECT_FALSE(f().HiddenShown);
    EXPECT_EQ(f().CardImages[1], Decoded("C001"));
    EXPECT_EQ(f().ButtonTable[HiddenButton].State, 3);
}

TEST_F(Flipping, HiddenButtonWaitsForTheLastCardAndAMarkedHeader) {
    for (int k = 1; k < CardCount; ++k) f().MarkCardSeen(k, false);
    f().CountSeenCards();
    DrawRandom(9);  // the last one unseen
    // Seen cards are counted when the face is revealed, so the button cannot appear while the last
    // card is still turning.
    EXPECT_FALSE(f().AllSeen);
    StepUntilIdle();
    EXPECT_TRUE(f().AllSeen);
    // A hidden illustration is marked by the bytes 82 67 at the start of the card's header line.
    // The button needs both this mark and all cards seen.
    const bool marked = f().CardLine(9, 0).starts_with("\x82\x67");
    EXPECT_EQ(f().ButtonTable[HiddenButton].State, marked ? 3 : 0);
    // Cards without the mark never offer it.
    for (int card = 0; card <= CardCount; ++card) {
        f().CurrentCard = card;
        f().UpdateHiddenButton();
        EXPECT_EQ(f().ButtonTable[HiddenButton].State, f().CardLine(card, 0).starts_with("\x82\x67") ? 3 : 0) << card;
    }
}

TEST_F(Flipping, MissingPictureIsToldOnceAndTheChangeStillEnds) {
    const struct { const char* missing; bool hidden; } cases[] = {{"C003", false}, {"HC005", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        const plat::ResourceTable table = Without("JPG", c.missing);
        plat::Platform broken = fakes.platform(table);
        CreateOn(broken);
        SeeAll();
        fakes.messages.messages.clear();
        const std::string labelBefore = f().LabelNo.caption();
        if (c.hidden) {
            f().CurrentCard = 5;
            // CurrentCard was set by hand, so the button has to be brought in line with it before
            // the press.
            f().UpdateHiddenButton();
            PressButton(HiddenButton);
        } else {
            DrawRandom(3);
        }
        ASSERT_EQ(f().AnimStep, StepFlip);
        StepUntilIdle();
        EXPECT_EQ(f().AnimStep, 0);
        EXPECT_EQ(fakes.messages.messages.size(), 1u);
        EXPECT_FALSE(f().Memo1.readOnly());
        EXPECT_TRUE(f().LabelTittle.visible());
        // The caption does not depend on the picture: card 3 gets its number although C003 could
        // not be loaded. Switching the illustration keeps the same card, so there the caption
        // stays as it was.
        EXPECT_EQ(f().LabelNo.caption(), c.hidden ? labelBefore : "CARD.003");
        EXPECT_EQ(f().ButtonTable[RandomButton].State, FaceEnabled);
        // The next change runs as usual.
        DrawRandom(4);
        StepUntilIdle();
        ExpectCardOnWindow(Decoded("C004"), 100);
        EXPECT_EQ(fakes.messages.messages.size(), 1u);
    }
}

// The new face is read ahead as the change begins, and the back turns to that same picture:
// a card met, a hidden illustration, a card after one, a card not met yet.
TEST_F(Flipping, NewFaceReadAheadIsThePictureTheBackTurnsTo) {
    const struct {
        const char* what;
        std::function<void()> start;
        const char* face;
    } cases[] = {
        {"drawn", [this] { SeeAll(); DrawRandom(6); }, "C006"},
        {"hidden",
         [this] {
             SeeAll();
             DrawRandom(5);
             StepUntilIdle();
             PressButton(HiddenButton);
         },
         "HC005"},
        {"after a hidden one",
         [this] {
             SeeAll();
             DrawRandom(5);
             StepUntilIdle();
             PressButton(HiddenButton);
             StepUntilIdle();
             DrawRandom(1);
         },
         "C001"},
        {"not met",
         [this] {
             f().History.keepLastFortune(4, false, 0, 0);
             f().PopSaigenClick();
         },
         "C000"},
    };
    for (const auto& c : cases) {
        for (const bool takeFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (takeFirst ? ", taken by the test" : ""));
            plat::PicturePrefetch ahead(plat::ResourceTable::builtIn(), {});
            plat::Platform on = platform;
            on.prefetched = &ahead;
            CreateOn(on);
            c.start();
            Step();
            plat::Bitmap read;
            if (takeFirst) {
                ASSERT_EQ(ahead.take({"JPG", c.face}, read), std::optional<bool>(true));
                EXPECT_TRUE(read == Decoded(c.face));
            }
            StepUntilIdle();
            EXPECT_TRUE(f().CardImages[FaceSlot] == Decoded(c.face));
            EXPECT_EQ(ahead.take({"JPG", c.face}, read), std::nullopt) << "left untaken";
            form.reset();  // before the platform it was made on
        }
    }
}
