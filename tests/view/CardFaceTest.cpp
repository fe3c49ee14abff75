/*
 * Checks how the card panel is composed in BackBuffer and which picture and texts a card gets.
 * LoadShownCard fills CardImages[1], the face slot, and DrawCardScaled squeezes a slot's picture,
 * frames it and leaves waves around it, so loading has to come before drawing. Expected pixels are
 * worked out from the source bitmaps. The later tests follow the labels and the web page button,
 * which depend on the card's seen mark and on its text lines.
 */
#include "fixtures/FormFixture.h"

using CardFace = FormTest;

namespace {
// A width is cut down to an even number and the card stays centred: 78 percent of 340 is 265, so w
// is 264 and x is 36 + (340 - 264) / 2 = 74. Zero percent still leaves 4 pixels.
struct Width { int percent, w, x; };
// How far a 340-pixel card is squeezed, and where it then stands.
constexpr Width Widths[] = {{100, 340, 36}, {90, 306, 53}, {78, 264, 74}, {60, 204, 104}, {35, 118, 147}, {0, 4, 204}};
}  // namespace

TEST_F(CardFace, SqueezedCardAndFrameStandWhereTheWidthPutsThem) {
    SeeAll();
    f().CurrentCard = 3;
    f().LoadShownCard(3);
    const plat::Bitmap& back = f().BackBuffer;
    const plat::Bitmap& card = f().CardImages[1];
    const plat::Bitmap& nami = f().NamiImage;
    const plat::Bitmap& tate = f().WakuTateImage;
    const plat::Bitmap& yoko = f().WakuYokoImage;
    const int Y = 48, H = 500;
    for (const Width& c : Widths) {
        SCOPED_TRACE(c.percent);
        f().DrawCardScaled(1, c.percent, false);
        // Once squeezed, the card is overlapped by the frame by one pixel on either side. At 78
        // percent the left strip covers columns 71 to 74, and 74 is the card's first; at full
        // width it ends at 35, just before the card.
        const int e = c.percent == 100 ? 0 : 1;
        const int x = c.x, w = c.w;
        // Frame strips beside, above and below the card.
        // (the ends of the side strips lie under the top and bottom strips)
        EXPECT_TRUE(SameRect(back, {x - 4 + e, Y, 4, H}, tate, 0, 2));
        EXPECT_TRUE(SameRect(back, {x + w - e, Y, 4, H}, tate, 4, 2));
        // The strip is taken from both ends of its picture, and the halves meet at CardCenterX.
        // For w = 264 the left half starts at 73 and is 132 + 2 - 1 = 133 wide, so it ends just
        // before column 206.
        EXPECT_TRUE(SameRect(back, {x - 2 + e, Y - 4, w / 2 + 2 - e, 4}, yoko, 2, 0));
        EXPECT_TRUE(SameRect(back, {CardCenterX, Y - 4, w / 2 + 2 - e, 4}, yoko, WakuYokoHalfX, 0));
        EXPECT_TRUE(SameRect(back, {x - 2 + e, Y + H, w / 2 + 2 - e, 4}, yoko, 2, 4));
        EXPECT_TRUE(SameRect(back, {CardCenterX, Y + H, w / 2 + 2 - e, 4}, yoko, WakuYokoHalfX, 4));
        EXPECT_EQ(back.pixel(x - 3 + e, Y - 3), yoko.pixel(1, 1));
        EXPECT_EQ(back.pixel(x + w + 2 - e, Y - 3), yoko.pixel(NamiW - 2, 1));
        EXPECT_EQ(back.pixel(x - 3 + e, Y + H + 2), yoko.pixel(1, 6));
        EXPECT_EQ(back.pixel(x + w + 2 - e, Y + H + 2), yoko.pixel(NamiW - 2, 6));
        // The card itself: its middle column and the columns next to the strips.
        for (const int row : {0, 123, 250, 499}) {
            EXPECT_EQ(back.pixel(CardCenterX, Y + row), card.pixel(170, row));
            if (w > 4) {
                // Source columns follow from the scaling: for w = 118, column 1 comes from 340 /
                // 118 = 2 and column 116 from 116 * 340 / 118 = 334.
                EXPECT_EQ(back.pixel(x + 1, Y + row), card.pixel(340 / w, row));
                EXPECT_EQ(back.pixel(x + w - 2, Y + row), card.pixel((w - 2) * 340 / w, row));
            }
        }
        // The wave background stays outside the frame.
        if (c.percent < 100) {
            EXPECT_EQ(back.pixel(x - 5, Y + 250), nami.pixel(x - 5 - NamiX, Y + 250 - NamiY));
            EXPECT_EQ(back.pixel(x + w + 4, Y + 250), nami.pixel(x + w + 4 - NamiX, Y + 250 - NamiY));
        }
    }
}

TEST_F(CardFace, EachWidthDrawsTheSamePanelWhateverCameBefore) {
    SeeAll();
    f().LoadShownCard(3);
    const plat::Rect panel{NamiX, NamiY, NamiW, NamiH};
    for (const Width& c : Widths) {
        SCOPED_TRACE(c.percent);
        plat::Bitmap afterWidest, afterNarrowest;
        f().DrawCardScaled(1, 100, false);
        f().DrawCardScaled(1, c.percent, false);
        afterWidest = f().BackBuffer;
        // The two runs start from opposite extremes, so pixels left behind by a wider card, or not
        // repainted after a narrow one, would show up as a difference.
        f().DrawCardScaled(0, 0, false);
        f().DrawCardScaled(1, c.percent, false);
        afterNarrowest = f().BackBuffer;
        EXPECT_TRUE(SameRect(afterWidest, panel, afterNarrowest, NamiX, NamiY));
        // Outside the card and its frame, the plain waves.
        const int e = c.percent == 100 ? 0 : 1;
        EXPECT_TRUE(SameRect(afterWidest, {NamiX, NamiY, c.x - 4 + e - NamiX, NamiH}, f().NamiImage, 0, 0));
        const int right = c.x + c.w - e + 4;
        EXPECT_TRUE(SameRect(afterWidest, {right, NamiY, NamiX + NamiW - right, NamiH}, f().NamiImage, right - NamiX, 0));
    }
}

TEST_F(CardFace, NothingReachesTheWindowWithoutFlush) {
    fakes.window.invalidated.clear();
    f().DrawCardScaled(0, 60, false);
    EXPECT_TRUE(fakes.window.invalidated.empty());
    // The last argument decides whether the panel goes to the window. One flush gives one
    // rectangle, the whole panel, even though the card is narrower.
    f().DrawCardScaled(0, 60, true);
    ASSERT_EQ(fakes.window.invalidated.size(), 1u);
    EXPECT_EQ(fakes.window.invalidated[0], (plat::Rect{NamiX, NamiY, NamiW, NamiH}));
    EXPECT_TRUE(SameRect(Screen(), {NamiX, NamiY, NamiW, NamiH}, f().BackBuffer, NamiX, NamiY));
}

TEST_F(CardFace, UnseenCardShowsTheIntroductionPictureAndQuestionMarks) {
    f().LoadShownCard(4);
    EXPECT_EQ(f().CardImages[1], Decoded("C000"));
    f().ShowCardInfo(4);
    EXPECT_EQ(f().LabelNo.caption(), "CARD.004");
    EXPECT_EQ(Utf8(f().LabelTittle.caption()), "？？？");
    EXPECT_EQ(Utf8(f().LabelKaisetu.caption()), "未見のカードです。『占い実行』か『ランダム』で探し当てて下さい☆");
}

TEST_F(CardFace, SeenCardShowsItsFaceAndTexts) {
    f().MarkCardSeen(4, false);
    f().LoadShownCard(4);
    EXPECT_EQ(f().CardImages[1], Decoded("C004"));
    f().ShowCardInfo(4);
    EXPECT_EQ(f().LabelNo.caption(), "CARD.004");
    // CardText holds seven lines per card, with the title second and the description third: card 4
    // has them at 4 * 7 + 1 = 29 and at 30.
    EXPECT_EQ(f().LabelTittle.caption(), f().CardText[29]);
    EXPECT_EQ(f().LabelKaisetu.caption(), f().CardText[30]);
}

TEST_F(CardFace, IntroductionCardAlwaysShowsItsOwnTexts) {
    f().ShowCardInfo(0);
    EXPECT_EQ(f().LabelNo.caption(), "CARD.000");
    EXPECT_EQ(f().LabelTittle.caption(), f().CardText[1]);
    EXPECT_EQ(f().LabelKaisetu.caption(), f().CardText[2]);
    EXPECT_FALSE(f().LabelKaisetu.caption().empty());
}

TEST_F(CardFace, HiddenIllustrationIsLoadedByItsName) {
    f().MarkCardSeen(5, false);
    f().HiddenShown = true;
    f().LoadShownCard(5);
    EXPECT_EQ(f().CardImages[1], Decoded("HC005"));
    f().LoadCardImage(999, 0);  // the back never takes the hidden name
    EXPECT_EQ(f().CardImages[0], Decoded("C999"));
}

TEST_F(CardFace, WebPageButtonFollowsTheCardsPageLine) {
    SeeAll();
    for (int card = 0; card <= CardCount; ++card) {
        f().CurrentCard = card;
        f().ShowCardLabels(true);
        // A card with an empty page line gets face 0, the disabled one. Card 0, the introduction,
        // is held to the same rule.
        const int face = f().CardLine(card, 4).empty() ? 0 : 1;
        EXPECT_EQ(f().ButtonTable[HomePageButton].State, face) << card;
        EXPECT_TRUE(ShowsFace(Screen(), HomePageButton, face)) << card;
        EXPECT_TRUE(f().LabelTittle.visible());
    }
    f().ShowCardLabels(false);
    EXPECT_FALSE(f().LabelNo.visible());
    EXPECT_FALSE(f().LabelTittle.visible());
    EXPECT_FALSE(f().LabelKaisetu.visible());
}
