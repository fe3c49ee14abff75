/*
 * Drives the form into its gallery of card thumbnails and judges the result mainly from pixels.
 * The fixture's helpers read a page back as a list of covered cells and the frame style round each
 * cell; the tests press, step the animation and compare. Style 1 is the frame while an animation
 * runs and style 0 the steady one left at its end, so many tests look once at the press and again
 * when idle. Sounds are taken from a running list, which has to be emptied before the action under
 * test. One test calls the page arithmetic directly, without a form.
 */
#include "fixtures/FormFixture.h"
#include "cards/Gallery.h"

namespace {

// Lies outside the two frame styles 0 and 1. It is also passed to DrawIndexPage as a style, to ask
// for a page without a frame.
constexpr int NoFrame = -1;

class Gallery : public FormTest {
protected:
    // Reading the sounds empties their list, so the last call throws away those of the entry and a
    // test then sees just its own.
    void EnterGallery() {
        ClickButton(IndexNextButton);
        StepUntilIdle();
        Sounds();
    }

    // Presses 20 pixels right of and 30 below the cell's corner, well inside it, and releases at
    // the same spot. The modifier keys go with the press alone.
    void PressCell(int cell, plat::ShiftState shift = 0) {
        Press(CellLeft(cell) + 20, CellTop(cell) + 30, plat::MouseButton::Left, shift);
        Release(CellLeft(cell) + 20, CellTop(cell) + 30);
    }

    // Inside the frame's corners: the cover tile or the page's own thumbnail.
    bool Covered(const plat::Bitmap& picture, int cell) {
        const int x = CellLeft(cell), y = CellTop(cell);
        // The frame's pieces are 3 pixels thick and lie along the cell's edge, so trimming 3 from
        // every side gives the same answer with or without a frame.
        const plat::Rect inner{x + 3, y + 3, CellW - 6, CellH - 6};
        if (SameRect(picture, inner, f().QuestImage, 3, 3)) return true;
        // Window coordinates become page coordinates by taking off IndexX and IndexY. A cell that
        // shows neither cover nor thumbnail fails the test here, so a false result alone does not
        // prove a thumbnail.
        EXPECT_TRUE(SameRect(picture, inner, Decoded("Index00"), x + 3 - IndexX, y + 3 - IndexY)) << cell;
        return false;
    }
    // The cells come out in rising order, so the expected lists must be written in that order too.
    std::vector<int> CoveredCells(const plat::Bitmap& picture) {
        std::vector<int> cells;
        for (int cell = 0; cell < GalleryCells; ++cell)
            if (Covered(picture, cell)) cells.push_back(cell);
        return cells;
    }

    // The style whose eight corner pieces stand round the cell, or NoFrame: the cell is
    // unchanged when the pieces are laid on it once more, in their order.
    int FrameAround(const plat::Bitmap& picture, int cell) {
        // Source column, size and place in the cell of each piece; the source row is 58 for all.
        // The order matters because neighbours overlap: the first covers columns 0 to 2 and the
        // fifth starts at column 2, so the later one wins there.
        const struct { int srcLeft, w, h, dx, dy; } pieces[] = {
            {118, 3, 11, 0, 0}, {118, 3, 11, 43, 0}, {118, 3, 11, 0, 57}, {118, 3, 11, 43, 57},
            {124, 9, 3, 2, 0},  {124, 9, 3, 2, 65},  {122, 9, 3, 35, 0},  {122, 9, 3, 35, 65},
        };
        const plat::Rect box{CellLeft(cell), CellTop(cell), CellW, CellH};
        // Laying the pieces on a copy changes nothing only if they were there already. Style 1
        // lies 16 columns to the right in the button picture, so its first piece comes from column
        // 134 instead of 118.
        for (const int style : {0, 1}) {
            plat::Bitmap framed(CellW, CellH);
            framed.copyRect(0, 0, picture, box);
            for (const auto& p : pieces) framed.copyRect(p.dx, p.dy, f().ButtonImage, {p.srcLeft + 16 * style, 58, p.w, p.h});
            if (SameRect(picture, box, framed, 0, 0)) return style;
        }
        return NoFrame;
    }
    // Every cell's frame: the style round `cell`, and none round the others.
    void ExpectFrame(const plat::Bitmap& picture, int cell, int style) {
        // Looks at every cell and not just the one named, so a frame left behind on an earlier
        // card is caught as well.
        for (int c = 0; c < GalleryCells; ++c) EXPECT_EQ(FrameAround(picture, c), c == cell ? style : NoFrame) << c;
    }

    // Tells that the buffer's page has reached the screen, not that the page is right; pair it
    // with a check of the cells or the frame.
    bool PageOnScreen() {
        return SameRect(Screen(), {IndexX, IndexY, IndexW, IndexH}, f().BackBuffer, IndexX, IndexY);
    }

    // The page covers the caption's lower rows; its blank face shows above it.
    bool CaptionBlankedAbovePage(const plat::Bitmap& picture) {
        const ButtonRecord& b = f().ButtonTable[WishCaption];
        // The blank face stands directly right of the caption's first face in the button picture,
        // hence SrcX + Width. The height ends at IndexY, where the page begins.
        return SameRect(picture, {b.X, b.Y, b.Width, IndexY - b.Y}, f().ButtonImage, b.SrcX + b.Width, b.SrcY);
    }

    void See(std::initializer_list<int> cards) {
        for (const int card : cards) f().MarkCardSeen(card, false);
        // The count is brought up to date once, after the last mark.
        f().CountSeenCards();
    }
};

}  // namespace

TEST_F(Gallery, ArrowsEnterTheGalleryAndItsLastStepPutsTheSteadyFrame) {
    for (const int arrow : {IndexPrevButton, IndexNextButton}) {
        SCOPED_TRACE(arrow);
        // A new form for each arrow; otherwise the second round would begin inside the gallery and
        // turn a page instead of entering.
        Create();
        // With a wish typed, the disabled face seen below must come from entering the gallery and
        // not from an empty memo.
        Type("wish");  // the fortune button enabled
        Sounds();
        PressButton(arrow);
        EXPECT_TRUE(f().IndexMode);
        EXPECT_EQ(f().AnimStep, StepGallery);
        EXPECT_EQ(Sounds(), std::vector<int>{SoundGalleryIn});
        EXPECT_FALSE(f().Memo1.visible());
        EXPECT_TRUE(CaptionBlankedAbovePage(Screen()));
        EXPECT_TRUE(ShowsFace(Screen(), FortuneButton, FaceDisabled));
        EXPECT_TRUE(ShowsFace(Screen(), IndexPrevButton, FacePressed));
        EXPECT_TRUE(ShowsFace(Screen(), IndexNextButton, FacePressed));
        ExpectFrame(Screen(), 0, 1);
        // Seven steps keep the running frame. The eighth ends the animation, puts the steady frame
        // and lets both arrows up.
        for (int i = 0; i < 7; ++i) Step();
        ExpectFrame(Screen(), 0, 1);
        Step();  // 507
        EXPECT_EQ(f().AnimStep, 0);
        ExpectFrame(Screen(), 0, 0);
        EXPECT_TRUE(PageOnScreen());
        EXPECT_TRUE(ShowsFace(Screen(), IndexPrevButton, FaceEnabled));
        EXPECT_TRUE(ShowsFace(Screen(), IndexNextButton, FaceEnabled));
        EXPECT_TRUE(Sounds().empty());
    }
}

TEST_F(Gallery, UnseenCardsAreCoveredAndCardZeroNeverIs) {
    const struct {
        std::vector<int> seen, covered;
    } cases[] = {
        {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{2, 5, 9}, {1, 3, 4, 6, 7, 8}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
    };
    for (const auto& c : cases) {
        Create();
        for (const int card : c.seen) f().MarkCardSeen(card, false);
        EnterGallery();
        EXPECT_EQ(CoveredCells(Screen()), c.covered);
        // The buffer is checked too, since a later paint takes its pixels from there.
        EXPECT_EQ(CoveredCells(f().BackBuffer), c.covered);
    }
}

TEST_F(Gallery, PageIsTheIndexPictureWithCoversAndTheFrameOfItsStyle) {
    // Card 9 is left out, so that the page has exactly one cover to find.
    See({1, 2, 3, 4, 5, 6, 7, 8});
    EnterGallery();
    const plat::Bitmap index = Decoded("Index00");
    // The same cell is drawn three times over. Each draw must start from a clean page, or the
    // frame of the round before would show through.
    for (const int style : {NoFrame, 0, 1}) {
        SCOPED_TRACE(style);
        f().CurrentCard = 7;
        f().DrawIndexPage(style, true);
        ExpectFrame(f().BackBuffer, 7, style);
        EXPECT_TRUE(PageOnScreen());
        // Between the corners the cell shows its thumbnail: the frame is only its corners.
        EXPECT_EQ(f().BackBuffer.pixel(CellLeft(7) + 20, CellTop(7)), index.pixel(CellLeft(7) + 20 - IndexX, 74));
        // The last cell's cover, and the pixels between the cells, which stay the page's.
        EXPECT_EQ(CoveredCells(f().BackBuffer), std::vector<int>{9});
        for (const auto& [x, y] : {std::pair{IndexX + 46, IndexY + 10}, {IndexX + 47, IndexY + 69},
                                  {IndexX + 100, IndexY + 70}, {IndexX + 237, IndexY + 70}})
            EXPECT_EQ(f().BackBuffer.pixel(x, y), index.pixel(x - IndexX, y - IndexY)) << x << "," << y;
    }
    // A draw without flush leaves the screen as it was.
    const plat::Bitmap before = Screen();
    f().CurrentCard = 2;
    f().DrawIndexPage(0, false);
    EXPECT_EQ(Screen(), before);
    // The buffer did take the new frame, so the unchanged screen comes from the missing flush and
    // not from a draw that did nothing.
    ExpectFrame(f().BackBuffer, 2, 0);
}

namespace {
struct CellPressCase {
    const char* what;
    int x, y;
    int card;          // the card chosen; -1: the press did nothing
    int animStep;
    std::vector<int> sounds;
};
}  // namespace

// The cases fit strips 48 wide from x = 457 and a first row of 72 lines from y = 63, with five
// cards to a row. So x = 504 gives column 0, 505 column 1, and 696 gives 239 / 48 = 4. At 600, 135
// the column is 143 / 48 = 2 in the second row, card 5 + 2 = 7. The strips leave no gaps, so a
// press between two thumbnails still picks a card.
TEST_F(Gallery, PressesPickTheCellOfTheirStrip) {
    const CellPressCase cases[] = {
        {"one pixel left of the picture: column 0", 457, 100, 0, StepFlip, {SoundCellPress}},
        {"last pixel of the first strip", 504, 100, 0, StepFlip, {SoundCellPress}},
        {"first pixel of the second strip", 505, 100, 1, StepFlip, {SoundCellPress}},
        {"x = 696: column 4", 696, 100, 4, StepFlip, {SoundCellPress}},
        {"y = 63: first row", 600, 63, 2, StepFlip, {SoundCellPress}},
        {"y = 134: first row", 600, 134, 2, StepFlip, {SoundCellPress}},
        {"y = 135: second row", 600, 135, 7, StepFlip, {SoundCellPress}},
        {"bottom row of the page", 696, 204, 9, StepFlip, {SoundCellPress}},
        {"left of the area: on to the drag", 456, 100, -1, StepDrag, {SoundDrag}},
        {"right of the area: on to the drag", 697, 100, -1, StepDrag, {SoundDrag}},
        {"below the area: on to the drag", 600, 205, -1, StepDrag, {SoundDrag}},
    };
    for (const CellPressCase& c : cases) {
        SCOPED_TRACE(c.what);
        Create();
        // No case picks card 5, so finding it afterwards means that the press chose nothing.
        f().CurrentCard = 5;
        EnterGallery();
        Press(c.x, c.y);
        EXPECT_EQ(f().CurrentCard, c.card < 0 ? 5 : c.card);
        EXPECT_EQ(f().AnimStep, c.animStep);
        // Choosing a card counts as a told fortune and locks the memo; a press that goes on to the
        // drag does neither.
        EXPECT_EQ(f().FortuneTold, c.card >= 0);
        EXPECT_EQ(f().Memo1.readOnly(), c.card >= 0);
        EXPECT_EQ(Sounds(), c.sounds);
        if (c.card >= 0) ExpectFrame(Screen(), c.card % 10, 1);
    }
}

TEST_F(Gallery, CellPastTheLastCardTakesNoPressAtAll) {
    EnterGallery();
    // Set by hand, as nine cards fill just one page. The press lands on cell 1, which on page 1
    // would be card 11.
    f().LoadedIndexPage = 1;  // cards 10 to 19, beyond the nine
    Press(505, 100);
    // Unlike a press beside the page, this one does not fall through to the drag either.
    EXPECT_EQ(f().AnimStep, 0);
    EXPECT_EQ(f().CurrentCard, 0);
    EXPECT_FALSE(f().FortuneTold);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(Gallery, CardZeroWithModifiersMarksOrClearsEveryCard) {
    const plat::ShiftState ctrl = plat::ssCtrl, shift = plat::ssShift, alt = plat::ssAlt;
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8, 9}, none = {};
    // The starting state is chosen so that a wrong reaction would show: rows that must not mark
    // cards begin with none seen, and rows that must not clear them begin with all seen. With
    // Ctrl, Shift and Alt together, the marking wins over the clearing.
    const struct {
        const char* what;
        bool allSeenBefore;
        plat::ShiftState keys;
        std::vector<int> coveredAfter;
    } cases[] = {
        {"Ctrl+Shift uncovers every cell", false, ctrl | shift, none},
        {"Ctrl+Shift+Alt marks seen too", false, ctrl | shift | alt, none},
        {"Ctrl+Alt covers cells 1 to 9", true, ctrl | alt, all},
        {"Ctrl alone changes nothing", false, ctrl, all},
        {"Shift alone changes nothing", false, shift, all},
        {"Alt alone changes nothing", true, alt, none},
        {"Shift+Alt without Ctrl changes nothing", true, shift | alt, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Create();
        if (c.allSeenBefore) SeeAll();
        EnterGallery();
        PressCell(0, c.keys);
        EXPECT_EQ(Sounds(), std::vector<int>{SoundCellPress});
        // The covers change at once, with the press; the flip that follows must not bring the old
        // ones back.
        EXPECT_EQ(CoveredCells(Screen()), c.coveredAfter) << "at the press";
        StepUntilIdle();
        EXPECT_EQ(CoveredCells(Screen()), c.coveredAfter);
        EXPECT_EQ(f().AllSeen, c.coveredAfter.empty());
        ExpectFrame(Screen(), 0, 0);
    }
}

TEST_F(Gallery, UnseenCardShowsTheIntroductionFaceUnlessCtrlShiftRevealsIt) {
    // The same cell is pressed with and without the keys. The current card and its number label
    // are 3 both times; the title, the large face and the cover depend on whether the card has
    // been seen.
    const struct {
        plat::ShiftState keys;
        bool seen;
        const char* face;
    } cases[] = {{0, false, "C000"}, {plat::ssCtrl | plat::ssShift, true, "C003"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        Create();
        EnterGallery();
        PressCell(3, c.keys);
        StepUntilIdle();
        EXPECT_EQ(f().CurrentCard, 3);
        EXPECT_EQ(f().History.seen(3), c.seen);
        EXPECT_EQ(f().History.seen(4), false) << "only the pressed card";
        EXPECT_EQ(f().LabelNo.caption(), "CARD.003");
        EXPECT_EQ(Utf8(f().LabelTittle.caption()) == "？？？", !c.seen);
        EXPECT_TRUE(SameRect(Screen(), {36, 48, 340, 500}, Decoded(c.face), 0, 0));
        EXPECT_EQ(Covered(Screen(), 3), !c.seen);
        ExpectFrame(Screen(), 3, 0);
        EXPECT_TRUE(f().IndexMode);
        EXPECT_FALSE(f().Memo1.visible());
    }
}

TEST_F(Gallery, CardChangeRedrawsThePageWhenTheNewFaceGoesInAndAtTheEnd) {
    See({2, 6});
    EnterGallery();
    // The first number answers the question whether to reseed, and 1 means no. The second is the
    // draw, counted from 0, so 5 gives card 6.
    fakes.random.ints = {1, 6 - 1};  // the random button draws card 6
    PressButton(RandomButton);
    ExpectFrame(Screen(), 0, NoFrame);  // taken off at the press
    EXPECT_EQ(f().CurrentCard, 6);
    // FrameAround never returns -2, so a step that is not reached fails the checks below instead
    // of passing as NoFrame.
    int frameAt2005 = -2, frameAt4005 = -2;
    while (f().AnimStep != 0) {
        // Read before Step, which moves AnimStep on; afterwards it would name the coming step and
        // not the one just done.
        const int step = f().AnimStep;
        Step();
        if (step == StepBackShown) frameAt2005 = FrameAround(Screen(), 6);
        if (step == StepFaceShown) frameAt4005 = FrameAround(Screen(), 6);
        // Until the card's back is shown the old cell stays bare, so the page does not point at a
        // card that is on its way out.
        if (step < StepBackShown) ExpectFrame(Screen(), 0, NoFrame);
    }
    EXPECT_EQ(frameAt2005, 1);
    EXPECT_EQ(frameAt4005, 0);
    ExpectFrame(Screen(), 6, 0);
    EXPECT_FALSE(f().Memo1.readOnly());
}

TEST_F(Gallery, HiddenButtonRedrawsThePageWithTheRunningFrame) {
    SeeAll();
    EnterGallery();
    f().UpdateHiddenButton();
    // Stops here if the button is not on offer, since the press below would then test nothing.
    ASSERT_EQ(f().ButtonTable[HiddenButton].State, FaceOffered) << "card 0 has a hidden illustration";
    PressButton(HiddenButton);
    EXPECT_EQ(f().AnimStep, StepFlip);
    // The current card stays 0, so its cell changes from the running frame to the steady one
    // without the frame moving.
    ExpectFrame(Screen(), 0, 1);
    StepUntilIdle();
    ExpectFrame(Screen(), 0, 0);
}

TEST_F(Gallery, PageButtonsKeepTheCardOfTheOnePageButTurnItOver) {
    See({4});
    for (const int arrow : {IndexPrevButton, IndexNextButton}) {
        f().CurrentCard = 4;
        // In the second round the form is already in the gallery. This click then turns the page,
        // ends on the same card, and its sounds are dropped like those of an entry.
        EnterGallery();
        // Cleared by hand, so that the value found below must have been set by the page button.
        f().FortuneTold = false;
        PressButton(arrow);
        EXPECT_EQ(Sounds(), std::vector<int>{SoundPageTurn});
        EXPECT_EQ(f().AnimStep, StepFlip);
        EXPECT_EQ(f().CurrentCard, 4);
        EXPECT_TRUE(f().FortuneTold);
        EXPECT_TRUE(f().Memo1.readOnly());
        EXPECT_TRUE(ShowsFace(Screen(), arrow, FacePressed));
        // The frame comes off at the press and returns when the flip has ended, although the card
        // is the same.
        ExpectFrame(Screen(), 4, NoFrame);
        StepUntilIdle();
        ExpectFrame(Screen(), 4, 0);
        EXPECT_TRUE(ShowsFace(Screen(), arrow, FaceEnabled));
        EXPECT_TRUE(f().IndexMode);
    }
}

TEST(GalleryPages, PageCardWrapsPagesAndStaysWithinTheCards) {
    // A page holds ten cards and the card keeps its place on it. From 23 forward, page 2 wraps to
    // page 0 and gives 3; from 3 backward it gives 23. Place 7 on page 2 would be 27, past the
    // last card, so the result is held at 25.
    const struct {
        int card;
        bool forward;
        int lastPage, cardCount, result;
    } cases[] = {
        {23, true, 2, 25, 3},  {3, false, 2, 25, 23}, {7, false, 2, 25, 25}, {25, true, 2, 25, 5},
        {15, true, 2, 25, 25}, {0, false, 2, 25, 20}, {9, true, 2, 25, 19},  {12, false, 2, 25, 2},
        {9, true, 0, 9, 9},    {9, false, 0, 9, 9},   {0, true, 0, 9, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PagedCard(c.card, c.forward, c.lastPage, c.cardCount), c.result)
            << c.card << (c.forward ? " forward" : " backward");
}

TEST_F(Gallery, WithNineCardsEveryCardPagesToItself) {
    // Nine cards and the introduction fit on page 0, so either direction wraps back to the same
    // page and place.
    for (int card = 0; card <= CardCount; ++card) {
        EXPECT_EQ(f().PageCard(card, true), card);
        EXPECT_EQ(f().PageCard(card, false), card);
    }
}

namespace {
// The action takes the form as an argument because each case runs on a form created after the
// table was built.
struct LeaveCase {
    const char* what;
    std::function<void(TQuorixFM&)> act;
    bool leaves;
    int fortuneFace;  // of the fortune button afterwards
};
}  // namespace

TEST_F(Gallery, RightPressKeysAndTheFortuneButtonLeave) {
    auto key = [](int k, plat::ShiftState s = 0) { return [k, s](TQuorixFM& f) { f.FormKeyDown(k, s); }; };
    auto press = [](int x, int y, plat::MouseButton b) {
        // Captures by value: the function runs long after this call and its parameters are gone.
        return [=](TQuorixFM& f) {
            f.FormMouseDown(nullptr, b, 0, x, y);
            f.FormMouseUp(nullptr, b, 0, x, y);
        };
    };
    // Enter and Left stay without effect when Shift or Ctrl is held, while Esc leaves with any one
    // modifier. Only the press on the fortune button ends with that button enabled; the other ways
    // out leave it disabled although a wish is typed.
    const LeaveCase cases[] = {
        {"right press", press(200, 300, plat::MouseButton::Right), true, FaceDisabled},
        {"right press on the page", press(600, 100, plat::MouseButton::Right), true, FaceDisabled},
        {"disabled fortune button", press(480, 240, plat::MouseButton::Left), true, FaceEnabled},
        {"Backspace", key(plat::VK_BACK), true, FaceDisabled},
        {"Enter", key(plat::VK_RETURN), true, FaceDisabled},
        {"Left", key(plat::VK_LEFT), true, FaceDisabled},
        {"Up", key(plat::VK_UP), true, FaceDisabled},
        {"Right", key(plat::VK_RIGHT), true, FaceDisabled},
        {"Down", key(plat::VK_DOWN), true, FaceDisabled},
        {"Esc", key(plat::VK_ESCAPE), true, FaceDisabled},
        {"Shift+Esc", key(plat::VK_ESCAPE, plat::ssShift), true, FaceDisabled},
        {"Ctrl+Esc", key(plat::VK_ESCAPE, plat::ssCtrl), true, FaceDisabled},
        {"Alt+Esc", key(plat::VK_ESCAPE, plat::ssAlt), true, FaceDisabled},
        {"Shift+Enter stays", key(plat::VK_RETURN, plat::ssShift), false, FaceDisabled},
        {"Ctrl+Left stays", key(plat::VK_LEFT, plat::ssCtrl), false, FaceDisabled},
        {"a letter stays", key('A'), false, FaceDisabled},
        {"Tab stays", key(plat::VK_TAB), false, FaceDisabled},
        {"Home stays", key(plat::VK_HOME), false, FaceDisabled},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        Create();
        Type("wish");
        EnterGallery();
        // Focus requests are compared as a difference, because the form has made an unknown number
        // before this point. Leaving asks for the focus exactly once, and staying not at all.
        const int focus = f().Memo1.focusRequests();
        c.act(f());
        EXPECT_EQ(f().IndexMode, !c.leaves);
        EXPECT_EQ(f().Memo1.visible(), c.leaves);
        EXPECT_EQ(f().Memo1.focusRequests(), focus + (c.leaves ? 1 : 0));
        EXPECT_EQ(Sounds(), c.leaves ? std::vector<int>{SoundGalleryOut} : std::vector<int>{});
        // Leaving is done within the one call, with no animation to wait for.
        EXPECT_EQ(f().AnimStep, 0);
        EXPECT_EQ(f().ButtonTable[FortuneButton].State, c.fortuneFace);
        EXPECT_TRUE(ShowsFace(Screen(), FortuneButton, c.fortuneFace));
        EXPECT_TRUE(c.leaves ? ShowsFace(Screen(), WishCaption, CaptionShown) : CaptionBlankedAbovePage(Screen()));
        EXPECT_EQ(Utf8(f().Memo1.text()), "wish");
    }
}

TEST_F(Gallery, EscEmptiesTheHeartFirstAndLeavesOnlyWhenItIsEmpty) {
    // Esc empties a heart above 0 and stays in the gallery. At 0, or with the mascot hidden, the
    // first Esc leaves, and a hidden mascot's heart keeps its 20.
    const struct { const char* what; bool noMascot; int heart; bool staysFirst; } cases[] = {
        {"heart above 0", false, 20, true}, {"heart at 0", false, 0, false}, {"mascot hidden", true, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Create();
        EnterGallery();
        f().NoMascot = c.noMascot;
        f().Heart.setValue(c.heart);
        f().FormKeyDown(plat::VK_ESCAPE, 0);
        EXPECT_EQ(f().IndexMode, c.staysFirst);
        EXPECT_EQ(f().Heart.value(), c.staysFirst ? 0 : c.heart);
        EXPECT_EQ(Sounds(), std::vector<int>{c.staysFirst ? SoundClear : SoundGalleryOut});
        // The other rows have already left, so a second Esc is meant just for the one that stayed.
        if (!c.staysFirst) continue;
        f().FormKeyDown(plat::VK_ESCAPE, 0);
        EXPECT_FALSE(f().IndexMode);
        EXPECT_EQ(Sounds(), std::vector<int>{SoundGalleryOut});
    }
}

TEST_F(Gallery, LeavingCoversThePageWithThePlainPanel) {
    const plat::Bitmap base = Decoded("Base");
    EnterGallery();
    Press(200, 300, plat::MouseButton::Right);
    // The lower strip, and the upper one below the wish caption drawn over it.
    EXPECT_TRUE(SameRect(Screen(), {IndexX, IndexY + 71, IndexW, 71}, f().BackBuffer, IndexX, 410));
    // The caption is drawn over the top of the upper strip, so the comparison starts below it, and
    // its source row moves down by the same amount: 410 + captionEnd - IndexY.
    const int captionEnd = f().ButtonTable[WishCaption].Y + f().ButtonTable[WishCaption].Height;
    EXPECT_TRUE(SameRect(Screen(), {IndexX, captionEnd, IndexW, IndexY + 71 - captionEnd}, f().BackBuffer, IndexX,
                         410 + captionEnd - IndexY));
    EXPECT_TRUE(ShowsFace(Screen(), WishCaption, CaptionShown));
    EXPECT_TRUE(PageOnScreen());
    // The strips are the panel the memo sits on: the base picture hardly differs there.
    long difference = 0;
    for (int y = IndexY; y < IndexY + IndexH; ++y)
        for (int x = IndexX; x < IndexX + IndexW; ++x) {
            const plat::Color a = Screen().pixel(x, y), b = base.pixel(x, y);
            // Compares the three channels one by one. Both values become int before the
            // subtraction, so that a negative difference reaches abs as such.
            for (int shift : {0, 8, 16}) difference += std::abs(int(a >> shift & 255) - int(b >> shift & 255));
        }
    // The sum is divided by pixels times three channels, so the limit is a mean difference under 4
    // out of 255.
    EXPECT_LT(double(difference) / (IndexW * IndexH * 3), 4.0);
}

TEST_F(Gallery, StartUpRestoredInTheGalleryShowsItsPage) {
    f().MarkCardUnseen(0, true);
    f().MarkCardSeen(4, false);
    std::string seen;
    f().SeenCardsToString(seen);
    PutSettings("[Quorix.ini]\r\nFate=0\r\nResumeOk=1\r\nCardNum=4\r\nIndexMode=1\r\nCardOK=" + seen + "\r\n");
    form.reset();
    form = std::make_unique<TQuorixFM>(platform);
    f().FormCreate();
    EXPECT_TRUE(f().IndexMode);
    EXPECT_FALSE(f().Memo1.visible());
    EXPECT_FALSE(f().Memo1.readOnly());
    // The checks read the back buffer, as nothing here paints the window after start-up.
    EXPECT_TRUE(CaptionBlankedAbovePage(f().BackBuffer));
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, FaceDisabled);
    ExpectFrame(f().BackBuffer, 4, 0);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. Card 4 is missing from the list because the settings name it as seen, and card 0
    // because it is never covered.
    EXPECT_EQ(CoveredCells(f().BackBuffer), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9}));
}

TEST_F(Gallery, ReshowingTheLastFortuneSwitchesToItsStoredMode) {
    const struct {
        bool in, stored;
    } cases[] = {{false, true}, {true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.in) + " stored " + std::to_string(c.stored));
        Create();
        // Stores card 3 together with the mode it was told in. Showing it again must restore both,
        // whichever mode the form is in now.
        f().History.keepLastFortune(3, c.stored, 0, 0);
        if (c.in) EnterGallery();
        const int focus = f().Memo1.focusRequests();
        f().PopSaigenClick();
        EXPECT_EQ(f().IndexMode, c.stored);
        EXPECT_EQ(f().Memo1.visible(), !c.stored);
        // The focus is asked for only on the way from the gallery back to the memo; if the memo
        // was already showing, it is left alone.
        EXPECT_EQ(f().Memo1.focusRequests(), focus + (c.in && !c.stored ? 1 : 0));
        // The change of mode is silent here: neither the sound of entering nor that of leaving
        // joins the fortune's own.
        EXPECT_EQ(Sounds(), std::vector<int>{SoundFortune});
        if (c.stored && !c.in) ExpectFrame(Screen(), 3, 1);
        StepUntilIdle();
        if (c.stored) ExpectFrame(Screen(), 3, 0);
    }
}
