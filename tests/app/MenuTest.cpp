/*
 * Tests the form's popup menu, from the press that opens it to the work of its items. The tables
 * share one course: a row prepares the form, the menu is opened, and only then is an item's state
 * read or the item clicked, because the opening works out what is enabled. Rows run SetUp again,
 * so that cards, star and window place do not carry over. Sounds hands over what was played since
 * its last call, so a call also clears the list for the next check.
 */
#include "fixtures/FormFixture.h"

#include <functional>

class Menu : public FormTest {
protected:
    // The menu as the user opens it: a right press on the window background.
    void OpenMenu() { Press(420, 100, plat::MouseButton::Right); }

    // A card the user drew, with the flip run to its end.
    void Draw(int card) {
        // The flip has to finish here: a second Draw, or the opening of the menu, would otherwise
        // meet a card change still under way.
        DrawRandom(card);
        StepUntilIdle();
    }
};

TEST_F(Menu, RightPressOpensTheMenuAtTheMouseOnItsScreenAndPlaysItsSound) {
    fakes.window.setPosition(143, 86);
    // The x of the press differs in each round, so that a place left over from the round before
    // would fail. The expected place is the window's corner plus the press: round one gives 143 +
    // 101 = 244.
    for (int opening = 1; opening <= 3; ++opening) {
        Press(100 + opening, 200, plat::MouseButton::Right);
        Release(100 + opening, 200, plat::MouseButton::Right);
        EXPECT_EQ(f().PopupMenu1.popups(), opening);
        EXPECT_EQ(f().PopupMenu1.popupX(), 143 + 100 + opening);
        EXPECT_EQ(f().PopupMenu1.popupY(), 86 + 200);
        EXPECT_EQ(Sounds(), std::vector<int>{SoundPopup});
        // A right press must leave the step machine idle; it belongs to the menu alone.
        EXPECT_EQ(f().AnimStep, 0);
    }
    // On a label the press counts at the window point beneath it.
    f().LabelKaisetu.onMouseDown(plat::MouseButton::Right, 0, 5, 6);
    // The handler is given a point within the label, so three offsets add up: the window's place,
    // the label's place in the window, and the 5 and 6 of the press.
    EXPECT_EQ(f().PopupMenu1.popupX(), 143 + f().LabelKaisetu.left() + 5);
    EXPECT_EQ(f().PopupMenu1.popupY(), 86 + f().LabelKaisetu.top() + 6);
}

TEST_F(Menu, EnabledStatesAreWorkedOutAtEachOpening) {
    using Setup = std::function<void()>;
    // The rows come in near pairs that differ in one condition. One pixel away from the centred
    // place is enough to enable PopCenter. The star item needs both coordinates away from home,
    // and with a card shown it also needs the light over pictures. PopSaigen goes dark only when
    // the last fortune's card and its exact wish are both on view: "abC" against "abc" counts as a
    // change.
    const struct Case {
        const char* what;
        Setup setup;
        plat::MenuItem TQuorixFM::*item;
        bool enabled;
    } cases[] = {
        {"window at its centred place", [] {}, &TQuorixFM::PopCenter, false},
        {"window dragged by one pixel",
         [this] { fakes.window.setPosition(fakes.window.left() + 1, fakes.window.top()); },
         &TQuorixFM::PopCenter, true},
        {"window one pixel higher",
         [this] { fakes.window.setPosition(fakes.window.left(), fakes.window.top() - 1); },
         &TQuorixFM::PopCenter, true},
        {"first start: no previous card", [] {}, &TQuorixFM::CardUndo, false},
        {"first start: no last fortune", [] {}, &TQuorixFM::PopSaigen, false},
        {"first start: cards unseen", [] {}, &TQuorixFM::WallMakeClick, false},
        {"eight cards of nine seen",
         [this] {
             // All nine cards are seen and card 9 is then taken back, which leaves eight, the
             // closest case that must still refuse the wallpaper. The recount comes before the
             // menu is opened.
             SeeAll();
             f().MarkCardUnseen(9, false);
             f().CountSeenCards();
         },
         &TQuorixFM::WallMakeClick, false},
        {"every card seen", [this] { SeeAll(); }, &TQuorixFM::WallMakeClick, true},
        {"two cards drawn", [this] { Draw(2), Draw(3); }, &TQuorixFM::CardUndo, true},
        {"the same card drawn twice", [this] { Draw(2), Draw(2); }, &TQuorixFM::CardUndo, false},
        {"star at home, intro card", [] {}, &TQuorixFM::LightPointChange, false},
        {"star moved, intro card, light shown only beside pictures",
         [this] { f().SetLightShow(false), f().SetStarPos(10, 20); }, &TQuorixFM::LightPointChange, true},
        {"star moved, card shown, light shown only beside pictures",
         [this] { Draw(4), f().SetLightShow(false), f().SetStarPos(10, 20); }, &TQuorixFM::LightPointChange,
         false},
        {"star moved, card shown, light over pictures",
         [this] { Draw(4), f().SetStarPos(10, 20); }, &TQuorixFM::LightPointChange, true},
        {"star moved only across", [this] { f().SetStarPos(10, StarHomeY); }, &TQuorixFM::LightPointChange,
         false},
        {"star moved only down", [this] { f().SetStarPos(StarHomeX, 20); }, &TQuorixFM::LightPointChange,
         false},
        {"last fortune shown with its wish",
         [this] { f().History.keepLastFortune(5, false, 0, 0), f().CurrentCard = 5, f().Wish = "abc", Type("abc"); },
         &TQuorixFM::PopSaigen, false},
        {"last fortune's wish changed in case",
         [this] { f().History.keepLastFortune(5, false, 0, 0), f().CurrentCard = 5, f().Wish = "abc", Type("abC"); },
         &TQuorixFM::PopSaigen, true},
        {"another card shown", [this] { f().History.keepLastFortune(5, false, 0, 0), f().CurrentCard = 6; },
         &TQuorixFM::PopSaigen,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // googletest has run SetUp once before the body; the call here starts the form over for
        // each row. Without it the undo card left by "two cards drawn" would reach the row after
        // it.
        SetUp();
        c.setup();
        OpenMenu();
        EXPECT_EQ((f().*c.item).enabled(), c.enabled);
    }
}

TEST_F(Menu, CentringIsOnThePrimaryMonitorWhereverItsCornerIs) {
    // The primary 1024 by 768 on the right of an 800 by 600 monitor, and one above the left.
    for (const plat::Rect primary : {plat::Rect{800, 0, 1024, 768}, plat::Rect{-1024, -768, 1024, 768}}) {
        // The two rectangles differ in sign as well as in place, so a failure names the corner it
        // came from.
        SCOPED_TRACE(testing::Message() << primary.x << "," << primary.y);
        fakes.screen.monitorRects = {{0, 0, 800, 600}, primary};
        // The fake screen's corner has to agree with the primary rectangle, and both must be set
        // before Create, since the form takes its centred place while it starts.
        fakes.screen.x = primary.x, fakes.screen.y = primary.y;
        Create();
        // The 143 and 86 are the margins around the window on a 1024 by 768 screen. With the
        // primary at 800,0 the window belongs at 943,86; with it at -1024,-768 it belongs at
        // -881,-682.
        const int left = primary.x + 143, top = primary.y + 86;
        EXPECT_EQ(fakes.window.left(), left);
        EXPECT_EQ(fakes.window.top(), top);
        OpenMenu();
        EXPECT_FALSE(f().PopCenter.enabled());
        // This would be the centred place if the primary began at 0,0. Here it is off centre, so
        // the item must be enabled and its click must bring the window back.
        fakes.window.setPosition(143, 86);
        OpenMenu();
        EXPECT_TRUE(f().PopCenter.enabled());
        f().PopCenter.click();
        EXPECT_EQ(fakes.window.left(), left);
        EXPECT_EQ(fakes.window.top(), top);
    }
}

TEST_F(Menu, EveryAllowingOfTheMascotMovesTheClickVoiceOn) {
    ASSERT_EQ(f().Mascot.voice(), 0);
    std::vector<int> voices;
    // Each round hides the mascot and allows it again. Only the second click may move the voice
    // on; the check mark is the opposite of NoMascot, so it is set while the mascot is allowed.
    for (int round = 0; round < 3; ++round) {
        f().NoMascotChg.click();
        EXPECT_TRUE(f().NoMascot);
        EXPECT_FALSE(f().NoMascotChg.checked());
        EXPECT_EQ(Sounds(), std::vector<int>{SoundClick}) << "hiding";
        f().NoMascotChg.click();
        EXPECT_FALSE(f().NoMascot);
        EXPECT_TRUE(f().NoMascotChg.checked());
        const std::vector<int> played = Sounds();
        // The size is asserted before the first element is read, since an empty list would make
        // played[0] undefined.
        ASSERT_EQ(played.size(), 1u);
        voices.push_back(played[0]);
        // A later press on the mascot speaks with the new voice.
        Press(MascotHitX + 5, MascotHitY + 5);
        Release(MascotHitX + 5, MascotHitY + 5);
        EXPECT_EQ(Sounds(), std::vector<int>{played[0]});
    }
    // Three rounds play three different sounds, and the voice is then back at 0, because nextVoice
    // wraps after the last one.
    EXPECT_EQ(voices, (std::vector<int>{12, 13, 14}));
    EXPECT_EQ(f().Mascot.voice(), 0);
}

TEST_F(Menu, EachItemDoesItsWorkAndClicks) {
    // before puts the form in the state the item needs, check looks at the result, and sounds is
    // the exact list the click may cause. An empty list means silence: turning mute on plays no
    // click, while turning it off does.
    const struct Case {
        const char* what;
        std::function<void()> before;
        plat::MenuItem TQuorixFM::*item;
        std::function<void()> check;
        std::vector<int> sounds;
    } cases[] = {
        {"centre", [this] { fakes.window.setPosition(3, 4); }, &TQuorixFM::PopCenter,
         [this] { EXPECT_EQ(fakes.window.left(), (1024 - WindowW) / 2); EXPECT_EQ(fakes.window.top(), 86); },
         {SoundClick}},
        {"stay on top, caret kept",
         [this] { Type("abcdef"), f().Memo1.setSelStart(2); }, &TQuorixFM::MStayOnTop,
         [this] {
             // The choice has to reach three places: the form's flag, the check mark and the
             // window itself. The caret is checked too, as a change to the window must not disturb
             // the text being edited.
             EXPECT_TRUE(f().StayOnTop && f().MStayOnTop.checked() && fakes.window.onTop);
             EXPECT_EQ(f().Memo1.selStart(), 2);
         },
         {SoundClick}},
        {"stay on top off", [this] { f().SetStayOnTop(true); }, &TQuorixFM::MStayOnTop,
         [this] { EXPECT_FALSE(f().StayOnTop || f().MStayOnTop.checked() || fakes.window.onTop); }, {SoundClick}},
        {"mute on: no click", [] {}, &TQuorixFM::MuteOnChange,
         [this] { EXPECT_TRUE(f().MuteOn && f().MuteOnChange.checked()); }, {}},
        {"mute off", [this] { f().SetMute(true); }, &TQuorixFM::MuteOnChange,
         [this] { EXPECT_FALSE(f().MuteOn || f().MuteOnChange.checked()); }, {SoundClick}},
        {"black quill", [] {}, &TQuorixFM::FezPenBlackChange,
         [this] { EXPECT_TRUE(f().FezPenBlack && f().FezPenBlackChange.checked()); EXPECT_EQ(fakes.screen.current, 3); },
         {SoundClick}},
        {"quill pointing down", [this] { f().SetFezPenBlack(true); }, &TQuorixFM::FezPenDownChange,
         [this] { EXPECT_TRUE(f().FezPenDown && f().FezPenDownChange.checked()); EXPECT_EQ(fakes.screen.current, 5); },
         {SoundClick}},
        {"light only beside pictures", [] {}, &TQuorixFM::LightShowChange,
         [this] { EXPECT_FALSE(f().LightShow || f().LightShowChange.checked()); }, {SoundClick}},
        {"star home", [this] { f().SetStarPos(30, 40); }, &TQuorixFM::LightPointChange,
         [this] { EXPECT_EQ(f().Light.starX(), StarHomeX); EXPECT_EQ(f().Light.starY(), StarHomeY); }, {SoundClick}},
        {"speed 5", [] {}, &TQuorixFM::MascotSpChg5,
         [this] {
             // Choosing a speed changes the delay with it, 5 giving 12, and takes the mark away
             // from speed 3, the one set at the start.
             EXPECT_EQ(f().Mascot.speed(), 5); EXPECT_EQ(f().Mascot.delay(), 12);
             EXPECT_TRUE(f().MascotSpChg5.checked()); EXPECT_FALSE(f().MascotSpChg3.checked());
         },
         {SoundClick}},
        {"the speed already chosen", [] {}, &TQuorixFM::MascotSpChg3,
         [this] { EXPECT_EQ(f().Mascot.speed(), 3); EXPECT_TRUE(f().MascotSpChg3.checked()); }, {SoundClick}},
        {"gauge hidden", [] {}, &TQuorixFM::NoHartGaugeChg,
         [this] {
             // A hidden gauge must also be gone from the frame picture: its rectangle in
             // BackBuffer has to match the stretch of MascotImage at GaugeSrcX, GaugeSrcY.
             EXPECT_TRUE(f().NoHartGauge && f().NoHartGaugeChg.checked());
             EXPECT_TRUE(SameRect(f().BackBuffer, {GaugeX, GaugeY, GaugeW, GaugeH}, f().MascotImage, GaugeSrcX, GaugeSrcY));
         },
         {SoundClick}},
        {"resume next time", [] {}, &TQuorixFM::NextResume,
         [this] { EXPECT_TRUE(f().ResumeOk && f().NextResume.checked()); }, {SoundClick}},
        {"undo", [this] { Draw(2), Draw(3); }, &TQuorixFM::CardUndo,
         [this] { EXPECT_EQ(f().CurrentCard, 2); EXPECT_EQ(f().AnimStep, StepFlip); }, {SoundUndo}},
        {"last fortune again", [this] { f().History.keepLastFortune(6, false, 0, 0), f().Wish = "w"; },
         &TQuorixFM::PopSaigen,
         [this] { EXPECT_EQ(f().CurrentCard, 6); EXPECT_EQ(f().AnimStep, StepResume); EXPECT_EQ(f().Memo1.text(), "w"); },
         {SoundFortune}},
        {"wallpaper", [this] { SeeAll(); }, &TQuorixFM::WallMakeClick,
         [this] { EXPECT_EQ(fakes.wallpaper.set.size(), 1u); }, {SoundClick}},
        {"wallpaper with a card unseen", [] {}, &TQuorixFM::WallMakeClick,
         [this] { EXPECT_TRUE(fakes.wallpaper.set.empty()); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Emptied by hand so that the two wallpaper rows count only the pictures set by their own
        // click.
        fakes.wallpaper.set.clear();
        c.before();
        OpenMenu();
        // Drops the sounds of the preparation and of the menu's opening, which would otherwise be
        // counted as the item's.
        Sounds();
        (f().*c.item).click();
        c.check();
        EXPECT_EQ(Sounds(), c.sounds);
        // Undo and the last fortune leave a card change running; it is played out before the next
        // row starts the form over.
        StepUntilIdle();
    }
}
