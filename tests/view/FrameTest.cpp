/*
 * Checks how the buttons' states and their pictures on the window stay in step. DrawButton sets
 * the state, copies the face to BackBuffer and flushes it at once; ReleaseButtons and the fortune
 * button's two switches decide when a state changes. The last test keeps the source rectangles
 * inside the button picture.
 */
#include "fixtures/FormFixture.h"

using Frame = FormTest;

TEST_F(Frame, DrawButtonCopiesAndFlushesEvenInTheSameState) {
    fakes.window.invalidated.clear();
    f().DrawButton(RandomButton, 1);
    ASSERT_EQ(fakes.window.invalidated.size(), 1u);
    EXPECT_EQ(fakes.window.invalidated[0], (plat::Rect{580, 233, 103, 39}));
    f().DrawButton(RandomButton, 2);
    EXPECT_EQ(f().ButtonTable[RandomButton].State, 2);
    EXPECT_TRUE(ShowsFace(f().BackBuffer, RandomButton, 2));
    EXPECT_TRUE(ShowsFace(Screen(), RandomButton, 2));
    EXPECT_FALSE(ShowsFace(Screen(), RandomButton, 1));
}

TEST_F(Frame, ReleaseButtonsPutsPressedOnesBackToIdle) {
    f().DrawButton(FortuneButton, 2);
    f().DrawButton(RandomButton, 2);
    f().DrawButton(IndexPrevButton, 2);
    f().DrawButton(HiddenButton, 2);
    f().DrawButton(CreatorButton, 1);
    f().DrawButton(WishCaption, 1);
    f().ReleaseButtons();
    // A released button goes to its own idle face: the random button to 1, but the fortune button
    // to 0, as there is no wish. HiddenButton keeps state 2, and buttons that were not pressed
    // stay as they are.
    const struct { int index, state; } expected[] = {
        {FortuneButton, 0}, {RandomButton, 1}, {IndexPrevButton, 1}, {HiddenButton, 2}, {CreatorButton, 1}, {WishCaption, 1}};
    for (const auto& e : expected) {
        EXPECT_EQ(f().ButtonTable[e.index].State, e.state) << e.index;
        EXPECT_TRUE(ShowsFace(Screen(), e.index, e.state)) << e.index;
    }
}

TEST_F(Frame, FortuneButtonChangesOnlyWhenItsStateDoes) {
    fakes.window.invalidated.clear();
    f().DisableFortuneButton(true);  // already disabled
    EXPECT_TRUE(fakes.window.invalidated.empty());
    f().EnableFortuneButton(true);
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 1);
    EXPECT_TRUE(ShowsFace(Screen(), FortuneButton, 1));
    fakes.window.invalidated.clear();
    f().EnableFortuneButton(true);
    EXPECT_TRUE(fakes.window.invalidated.empty());
    f().DisableFortuneButton(false);
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 0);
    EXPECT_TRUE(ShowsFace(Screen(), FortuneButton, 1));  // not drawn
    // State and window differ at this point. Enabling without drawing puts the state back to 1, so
    // the next call finds a change to make and draws face 0.
    f().EnableFortuneButton(false);
    f().DisableFortuneButton(true);
    EXPECT_TRUE(ShowsFace(Screen(), FortuneButton, 0));
}

TEST_F(Frame, EveryFaceLiesInsideTheButtonPicture) {
    // One entry per button, in index order from ButtonMin. Faces lie side by side from SrcX, so a
    // button with three faces needs three widths before the sheet's right edge at 450.
    const int facesUsed[] = {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4};
    for (int i = ButtonMin; i <= ButtonMax; ++i) {
        const ButtonRecord& b = f().ButtonTable[i];
        EXPECT_LE(b.SrcX + b.Width * facesUsed[i - ButtonMin], 450) << i;
        EXPECT_LE(b.SrcY + b.Height, 222) << i;
    }
    EXPECT_EQ(f().ButtonTable[CreatorButton].SrcX + 3 * 150, 450);
    EXPECT_EQ(f().ButtonTable[HomePageButton].SrcY + 35, 222);
}
