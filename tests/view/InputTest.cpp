/*
 * Drives the form with mouse and key events and checks which action each one starts. AnimStep is
 * the shared state: 0 is idle, 1 a window drag, 2 the star being placed, 3 the creator
 * information, and 500, 550 and 1000 begin the timed runs of the arrows, the web page and the card
 * change, which Step counts up. During a card change, presses, Esc and Enter are ignored. Sounds
 * hands over the numbers played since the last call, so a bare call empties the list.
 */
#include "fixtures/FormFixture.h"

using Input = FormTest;

namespace {

// One row of the press table. The before function runs on a fresh form, and an empty sounds list
// means the press must stay silent.
struct PressCase {
    const char* what;
    int x, y;
    std::function<void(TQuorixFM&)> before;  // state the press finds
    int animStep;                             // left behind by the press
    std::vector<int> sounds;
};

}  // namespace

TEST_F(Input, PressTableDecidesInItsOrder) {
    auto nothing = [](TQuorixFM&) {};
    auto enableFortune = [](TQuorixFM& f) { f.EnableFortuneButton(true); };
    // State 0 means disabled, and the press looks at it. The row is captured by value because the
    // returned lambda outlives this call.
    auto disable = [](int row) { return [row](TQuorixFM& f) { f.DrawButton(row, 0); }; };
    // Offers the hidden button: UpdateHiddenButton comes last, after the seen count and the
    // current card are set.
    auto seeAllOnCard5 = [](TQuorixFM& f) {
        f.MarkCardSeen(0, true);
        f.CountSeenCards();
        f.CurrentCard = 5;
        f.UpdateHiddenButton();
    };
    // Card 3 matters here: over card 0 the sparks show whatever LightShow says.
    auto lightOff = [](TQuorixFM& f) {
        f.CurrentCard = 3;
        f.LightShow = false;
    };
    const int voice0 = VoiceCount + 1;  // card 0's voice line names B00
    // A disabled button swallows the press, so no drag starts beneath it, but a hidden button that
    // is not offered lets it through to the drag. The star area takes x from 35 to 374, hence the
    // drag at 375.
    const PressCase cases[] = {
        {"arrow left enters the gallery", 540, 10, nothing, 500, {5}},
        {"arrow right", 600, 38, nothing, 500, {5}},
        {"disabled arrow: stop", 540, 10, disable(IndexPrevButton), 0, {}},
        {"disabled fortune button: stop", 471, 233, nothing, 0, {}},
        {"fortune button", 573, 271, enableFortune, 1000, {2}},
        {"random button", 580, 233, nothing, 1000, {3}},
        {"disabled random button: stop", 600, 250, disable(RandomButton), 0, {}},
        {"creator button", 460, 560, nothing, 3, {voice0}},
        {"disabled creator button: stop", 460, 560, disable(CreatorButton), 0, {}},
        {"web page button", 700, 560, nothing, 550, {10}},
        {"disabled web page button: stop", 700, 560, disable(HomePageButton), 0, {}},
        {"hidden button not offered: go on to a drag", 700, 250, nothing, 1, {9}},
        {"hidden button offered", 700, 250, seeAllOnCard5, 1000, {2}},
        {"card places the star", 200, 300, nothing, 2, {11}},
        {"star area's top left pixel", 35, 47, nothing, 2, {11}},
        {"card with the light off: drag", 200, 300, lightOff, 1, {9}},
        {"just right of the star area: drag", 375, 300, nothing, 1, {9}},
        {"background: drag", 420, 100, nothing, 1, {9}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        Create();
        c.before(f());
        Sounds();
        Press(c.x, c.y);
        EXPECT_EQ(f().AnimStep, c.animStep);
        EXPECT_EQ(Sounds(), c.sounds);
    }
}

// The minimise button works even with its state at 0. After closing, presses, typing and Esc
// change nothing, so the fortune button stays at 0 although text was entered.
TEST_F(Input, CloseAndMinimiseActInAnyState) {
    f().DrawButton(MinimizeButton, 0);
    Press(674, 11);
    EXPECT_EQ(fakes.window.minimized, 1);
    EXPECT_EQ(f().AnimStep, 0);
    Press(735, 33);
    EXPECT_EQ(fakes.window.closed, 1);
    EXPECT_TRUE(f().Closing);
    // Closing: nothing more is taken.
    Press(420, 100);
    Type("x");
    f().FormKeyDown(plat::VK_ESCAPE, 0);
    EXPECT_EQ(f().AnimStep, 0);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 0);
}

TEST_F(Input, PressesAndKeysWaitForTheFlip) {
    Type("abc");
    PressButton(FortuneButton);
    Step();
    Sounds();
    const int dragX = f().DragX, dragY = f().DragY;
    Press(420, 100);
    Press(420, 100, plat::MouseButton::Right);
    Press(420, 100, plat::MouseButton::Middle);
    f().FormKeyDown(plat::VK_ESCAPE, 0);
    f().FormKeyDown(plat::VK_RETURN, 0);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(f().AnimStep, 1001);
    EXPECT_EQ(f().DragX, dragX);
    EXPECT_EQ(f().DragY, dragY);
    EXPECT_EQ(Utf8(f().Memo1.text()), "abc");
    Release(10, 10);  // a release only notes the point
    EXPECT_EQ(f().AnimStep, 1001);
    EXPECT_EQ(f().DragX, 10);
}

// A move shifts the window by the distance from the press point: (430, 95) against (420, 100)
// gives 10 and -5. The press point stays fixed during the drag because mouse coordinates are
// relative to the window, which has moved along.
TEST_F(Input, DraggingMovesTheWindowByTheDistance) {
    const int left = fakes.window.left(), top = fakes.window.top();
    Press(420, 100);
    EXPECT_EQ(fakes.screen.cursor(), 6);
    f().FormMouseMove(nullptr, plat::ssLeft, 430, 95);
    EXPECT_EQ(fakes.window.left(), left + 10);
    EXPECT_EQ(fakes.window.top(), top - 5);
    // The window moved under the mouse, so the same client point keeps it there.
    f().FormMouseMove(nullptr, plat::ssLeft, 420, 100);
    EXPECT_EQ(fakes.window.left(), left + 10);
    Sounds();
    Release(420, 100);
    EXPECT_EQ(Sounds(), std::vector<int>{10});
    EXPECT_EQ(f().AnimStep, 0);
    EXPECT_EQ(fakes.screen.cursor(), 2);
    f().FormMouseMove(nullptr, 0, 500, 500);
    EXPECT_EQ(fakes.window.left(), left + 10);
}

// A left press at this point would place the star; the middle button starts a drag instead.
TEST_F(Input, MiddleButtonDragsFromAnywhere) {
    Press(210, 300, plat::MouseButton::Middle);
    EXPECT_EQ(f().AnimStep, 1);
    EXPECT_EQ(Sounds(), std::vector<int>{9});
    f().FormMouseMove(nullptr, plat::ssMiddle, 200, 310);
    EXPECT_EQ(fakes.window.left(), 143 - 10);
    EXPECT_EQ(fakes.window.top(), 86 + 10);
}

// Label coordinates are shifted by the label's place, (463, 398), before the form uses them. The
// move from 5 to 25 becomes 468 to 488, so the window goes 20 to the right.
TEST_F(Input, LabelsPassTheirPressesToTheWindow) {
    // A press at (5, 7) on the reading label is a press at (468, 405) on the window.
    f().LabelKaisetu.onMouseDown(plat::MouseButton::Left, 0, 5, 7);
    EXPECT_EQ(f().AnimStep, 1);
    EXPECT_EQ(f().DragX, 468);
    EXPECT_EQ(f().DragY, 405);
    f().LabelKaisetu.onMouseMove(plat::ssLeft, 25, 7);
    EXPECT_EQ(fakes.window.left(), 143 + 20);
    f().LabelKaisetu.onMouseUp(plat::MouseButton::Left, 0, 25, 7);
    EXPECT_EQ(f().AnimStep, 0);
    EXPECT_EQ(f().DragX, 488);
}

TEST_F(Input, TheWindowHandsEveryEventToTheForm) {
    plat::fake::FakeWindow& w = fakes.window;
    EXPECT_EQ(w.canvas().width(), 737);
    EXPECT_EQ(w.canvas().height(), 584);
    // Blanked first, so that the match below has to come from the paint handler.
    w.canvas().fill(0);
    w.onPaint();
    EXPECT_EQ(Screen(), f().BackBuffer);

    const int left = w.left(), top = w.top();
    w.onMouseDown(plat::MouseButton::Left, 0, 420, 100);
    EXPECT_EQ(f().AnimStep, 1);
    w.onMouseMove(plat::ssLeft, 430, 95);
    EXPECT_EQ(w.left(), left + 10);
    EXPECT_EQ(w.top(), top - 5);
    w.onMouseUp(plat::MouseButton::Left, 0, 430, 95);
    EXPECT_EQ(f().AnimStep, 0);
    EXPECT_EQ(Sounds(), (std::vector<int>{9, 10}));

    Type("a");
    w.onKeyDown(plat::VK_RETURN, 0);
    EXPECT_EQ(f().AnimStep, 1000);
    // Esc is ignored during the card change, so the run must end first.
    StepUntilIdle();
    w.onKeyDown(plat::VK_ESCAPE, plat::ssShift);
    EXPECT_EQ(f().Memo1.text(), "");

    w.onClose();
    EXPECT_TRUE(f().Closing);
    EXPECT_TRUE(f().BackBuffer.empty());

    // A window that outlives its form calls nothing.
    form.reset();
    EXPECT_FALSE(w.onPaint || w.onMouseDown || w.onMouseMove || w.onMouseUp || w.onKeyDown || w.onClose);
}

// The star offset is the click minus (206, 298): (35, 47) gives (-171, -251). Placing it also sets
// the sparks back to age 0.
TEST_F(Input, StarGoesWhereTheCardWasPressed) {
    const struct { int x, y, starX, starY; } cases[] = {{205, 297, -1, -1}, {35, 47, -171, -251}, {300, 500, 94, 202}};
    for (const auto& c : cases) {
        Press(c.x, c.y);
        EXPECT_EQ(fakes.screen.cursor(), 1);
        EXPECT_EQ(f().Light.starX(), c.starX);
        EXPECT_EQ(f().Light.starY(), c.starY);
        for (const SparkRecord& s : f().Light.sparks()) EXPECT_EQ(s.Age, 0);
        Release(c.x, c.y);
        EXPECT_EQ(fakes.screen.cursor(), 2);
    }
}

// This state is held, not timed: Step leaves AnimStep at 3, and the release ends it wherever it
// happens.
TEST_F(Input, CreatorInformationStaysWhileTheButtonIsHeld) {
    SeeAll();
    // Find a card whose voice line names another voice than 00.
    int card = 1;
    while (card < CardCount && f().CardLine(card, 3).starts_with("00")) ++card;
    f().CurrentCard = card;
    f().ShowCardInfo(card);
    const std::string line = f().CardLine(card, 3);
    // The line starts with a two-digit voice number, and the rest is the label's text. A line
    // starting with 07 would give 0 * 10 + 7 = 7 and sound 21.
    const int voice = (line[0] - '0') * 10 + (line[1] - '0');
    Sounds();
    PressButton(CreatorButton);
    EXPECT_EQ(Sounds(), std::vector<int>{14 + voice});
    EXPECT_TRUE(f().LabelCreator.visible());
    EXPECT_EQ(f().LabelCreator.caption(), line.substr(2));
    EXPECT_EQ(f().LabelKaisetu.caption(), f().CardLine(card, 5));
    EXPECT_TRUE(ShowsFace(Screen(), ReadingCaption, 1));
    EXPECT_TRUE(ShowsFace(Screen(), CreatorButton, 2));
    Step();
    EXPECT_EQ(f().AnimStep, 3);
    Release(10, 10);  // far outside the button
    EXPECT_FALSE(f().LabelCreator.visible());
    EXPECT_EQ(f().LabelKaisetu.caption(), f().CardLine(card, 2));
    EXPECT_TRUE(ShowsFace(Screen(), ReadingCaption, 0));
    EXPECT_TRUE(ShowsFace(Screen(), CreatorButton, 1));
    EXPECT_EQ(f().AnimStep, 0);
}

TEST_F(Input, CreatorCommentFollowsTheShownIllustration) {
    SeeAll();
    for (int card = 0; card <= CardCount; ++card) {
        SCOPED_TRACE(card);
        f().CurrentCard = card;
        for (const bool hidden : {false, true}) {
            f().HiddenShown = hidden;
            f().ShowCreatorInfo(card);
            const std::string& hiddenComment = f().CardLine(card, 6);
            EXPECT_EQ(f().LabelKaisetu.caption(), hidden && !hiddenComment.empty() ? hiddenComment : f().CardLine(card, 5));
            f().HideCreatorInfo(card);
        }
    }
}

TEST_F(Input, EnterPressesTheFortuneButtonOnlyWhenEnabled) {
    f().FormKeyDown(plat::VK_RETURN, 0);
    EXPECT_EQ(f().AnimStep, 0);
    EXPECT_TRUE(Sounds().empty());
    Type("a");
    f().FormKeyDown(plat::VK_RETURN, 0);
    EXPECT_EQ(f().AnimStep, 1000);
    EXPECT_EQ(f().CurrentCard, 7);
    EXPECT_EQ(Sounds(), std::vector<int>{2});
}

TEST_F(Input, EscClearsTheWishWithOrWithoutModifiers) {
    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (const plat::ShiftState shift : {0u, unsigned(plat::ssShift), unsigned(plat::ssCtrl | plat::ssAlt)}) {
        Type("願い");
        f().FormKeyDown(plat::VK_ESCAPE, shift);
        EXPECT_EQ(f().Memo1.text(), "");
        EXPECT_EQ(Sounds(), std::vector<int>{7});
        EXPECT_EQ(f().ButtonTable[FortuneButton].State, 1);  // clearing is an edit too
        EXPECT_EQ(f().AnimStep, 0);
    }
}

TEST_F(Input, EditingTheWishEnablesTheFortuneButton) {
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 0);
    // A text set while the memo is read-only does not count as an edit, so the button stays
    // disabled.
    f().Memo1.setReadOnly(true);
    f().Memo1.setText("x");
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 0);
    f().Memo1.setReadOnly(false);
    Type("恋");
    EXPECT_EQ(f().ButtonTable[FortuneButton].State, 1);
    EXPECT_TRUE(ShowsFace(Screen(), FortuneButton, 1));
}

TEST_F(Input, RightPressOnTheMemoClicks) {
    f().Memo1.onMouseDown(plat::MouseButton::Right, 0, 3, 3);
    EXPECT_EQ(Sounds(), std::vector<int>{11});
    f().Memo1.onMouseDown(plat::MouseButton::Left, 0, 3, 3);
    EXPECT_TRUE(Sounds().empty());
}

// Pressing one arrow shows both pressed. Seven steps take AnimStep from 500 to 507, and the eighth
// ends the run and puts both back to face 1.
TEST_F(Input, ArrowPressShowsBothArrowsUntilItsLastStep) {
    Press(540, 10);
    EXPECT_TRUE(ShowsFace(Screen(), IndexPrevButton, 2));
    EXPECT_TRUE(ShowsFace(Screen(), IndexNextButton, 2));
    for (int i = 0; i < 7; ++i) Step();
    EXPECT_EQ(f().AnimStep, 507);
    Step();
    EXPECT_EQ(f().AnimStep, 0);
    EXPECT_TRUE(ShowsFace(Screen(), IndexPrevButton, 1));
    EXPECT_TRUE(ShowsFace(Screen(), IndexNextButton, 1));
}

// Seven steps pass with nothing opened; the eighth opens the page and returns to idle.
TEST_F(Input, WebPageOpensAfterSevenSteps) {
    SeeAll();
    f().CurrentCard = 0;
    f().ShowCardLabels(true);
    ASSERT_EQ(f().ButtonTable[HomePageButton].State, 1) << "card 0 names its group's page";
    for (const bool onTop : {false, true}) {
        f().StayOnTop = onTop;
        fakes.window.minimized = 0;
        const std::size_t opened = fakes.browser.opened.size();
        PressButton(HomePageButton);
        for (int i = 0; i < 7; ++i) Step();
        EXPECT_EQ(fakes.browser.opened.size(), opened);
        Step();
        ASSERT_EQ(fakes.browser.opened.size(), opened + 1);
        EXPECT_EQ(f().AnimStep, 0);
        EXPECT_EQ(fakes.browser.opened.back(), f().CardLine(0, 4));
        // A window that stays on top would cover the page, so it is minimised; otherwise it is
        // left as it is.
        EXPECT_EQ(fakes.window.minimized, onTop ? 1 : 0);
        EXPECT_TRUE(ShowsFace(Screen(), HomePageButton, 1));
    }
}
