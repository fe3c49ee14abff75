#include <optional>
#include <set>

#include "fixtures/FormFixture.h"

// The drawn controls as a screen reader is told of them, and its presses.

namespace {

class DrawnControls : public FormTest {
protected:
    std::vector<plat::DrawnControl> Controls() { return fakes.window.onDescribe(); }
    std::optional<plat::DrawnControl> Named(const std::string& utf8) {
        for (const plat::DrawnControl& c : Controls())
            if (Utf8(c.name) == utf8) return c;
        return std::nullopt;
    }
    // The announcements that said a card (the heart gauge may speak beside them).
    int CardsSaid() {
        int said = 0;
        for (const std::string& a : fakes.window.announced) said += Utf8(a).starts_with("No.");
        return said;
    }
    void PressNamed(const std::string& utf8) {
        const std::vector<plat::DrawnControl> all = Controls();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (Utf8(all[i].name) == utf8) return fakes.window.onPressControl(i);
        FAIL() << "no control named " << utf8;
    }
};

TEST_F(DrawnControls, EachButtonIsNamedPlacedAndAvailableAsItsFaceShows) {
    // name, rectangle, available on a fresh start (no wish, no hidden picture offered)
    const struct { const char* name; plat::Rect rect; bool available; } atStart[] = {
        {"ギャラリー（前へ）", {535, 2, 39, 37}, true},  {"ギャラリー（次へ）", {580, 2, 39, 37}, true},
        {"最小化", {674, 11, 23, 23}, true},             {"閉じる", {703, 1, 33, 33}, true},
        {"占い実行", {471, 233, 103, 39}, false},        {"ランダム", {580, 233, 103, 39}, true},
        {"隠し絵", {686, 232, 47, 40}, false},           {"作者のことば", {457, 549, 150, 35}, true},
        {"ホームページ", {613, 549, 106, 35}, true},     {"マスコット", {390, 177, 58, 138}, true},
        {"ハートゲージ", {402, 128, 40, 19}, true},
    };
    for (const auto& c : atStart) {
        const std::optional<plat::DrawnControl> found = Named(c.name);
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->rect, c.rect) << c.name;
        EXPECT_EQ(found->available, c.available) << c.name;
    }
    EXPECT_EQ(Named("ハートゲージ")->role, plat::DrawnControl::Gauge);
    // 32 is where the bar is full; the heart value behind it can rise further.
    EXPECT_EQ(Named("ハートゲージ")->maximum, 32);
    EXPECT_EQ(Named("マスコット")->role, plat::DrawnControl::Graphic);
    EXPECT_EQ(Utf8(f().Memo1.accessibleName()), "願い事");

    Type("a");
    EXPECT_TRUE(Named("占い実行")->available);
    // While the card turns, no press acts, so none is available.
    DrawRandom(3);
    for (const plat::DrawnControl& c : Controls())
        EXPECT_EQ(c.available, c.role == plat::DrawnControl::Gauge) << Utf8(c.name);
    StepUntilIdle();
    EXPECT_TRUE(Named("ランダム")->available);
    EXPECT_GT(Named("ハートゲージ")->value, 0);
}

TEST_F(DrawnControls, TheGalleryShowsItsCellsWithTheNamesOfTheCardsMet) {
    DrawRandom(3);
    StepUntilIdle();
    EXPECT_FALSE(Named("No.0 まだ出会っていないカード"));
    ClickButton(IndexNextButton);
    StepUntilIdle();
    ASSERT_TRUE(f().IndexMode);
    std::vector<std::string> cells;
    for (const plat::DrawnControl& c : Controls())
        if (Utf8(c.name).starts_with("No.")) cells.push_back(Utf8(c.name));
    // Named as the card's face shows its number; the cards not met say so.
    ASSERT_EQ(cells.size(), 10u);
    const std::string title0 = Utf8(f().CardLine(0, TitleLine));
    EXPECT_EQ(cells[0], title0.empty() ? "No.0" : "No.0 " + title0);
    EXPECT_EQ(cells[3], "No.3 " + Utf8(f().CardLine(3, TitleLine)));
    EXPECT_EQ(cells[4], "No.4 まだ出会っていないカード");
    EXPECT_EQ(Named("No.4 まだ出会っていないカード")->rect, (plat::Rect{458 + 4 * 48, 63, 46, 68}));
    EXPECT_EQ(Named("No.5 まだ出会っていないカード")->rect, (plat::Rect{458, 63 + 74, 46, 68}));
    // The fortune button leaves the gallery, as its press does.
    EXPECT_TRUE(Named("占い実行")->available);
    Sounds();
    PressNamed("占い実行");
    EXPECT_FALSE(f().IndexMode);
    EXPECT_EQ(Sounds(), std::vector<int>{SoundGalleryOut});
    EXPECT_FALSE(Named("No.3 " + Utf8(f().CardLine(3, TitleLine))));
}

TEST_F(DrawnControls, APressActsAsAMousePressAndReleaseOnTheControl) {
    // The drawn card is one above the second queued number: 4 gives card 5.
    fakes.random.ints = {1, 4};
    Sounds();
    PressNamed("ランダム");
    EXPECT_EQ(f().AnimStep, StepFlip);
    EXPECT_EQ(f().CurrentCard, 5);
    EXPECT_EQ(Sounds(), std::vector<int>{SoundRandom});
    // Presses are ignored while the card turns, as a mouse's are.
    PressNamed("閉じる");
    EXPECT_EQ(fakes.window.closed, 0);
    StepUntilIdle();
    PressNamed("最小化");
    EXPECT_EQ(fakes.window.minimized, 1);
    PressNamed("閉じる");
    EXPECT_EQ(fakes.window.closed, 1);
}

TEST_F(DrawnControls, ATurnedCardIsSaidOnceAndTheIllustratorsWordsOnPress) {
    Type("abc");
    PressNamed("占い実行");
    Step();
    EXPECT_EQ(CardsSaid(), 0) << "said before the card turned";
    StepUntilIdle();
    const int card = f().CurrentCard;
    std::string reading;
    f().GetCardReading(card, reading);
    ASSERT_EQ(CardsSaid(), 1);
    EXPECT_EQ(Utf8(fakes.window.announced.back()),
              "No." + std::to_string(card) + "\n" + Utf8(f().CardLine(card, TitleLine)) + "\n" + Utf8(reading));

    fakes.window.announced.clear();
    PressNamed("作者のことば");
    ASSERT_EQ(fakes.window.announced.size(), 1u);
    EXPECT_EQ(Utf8(fakes.window.announced[0]),
              Utf8(f().CardLine(card, VoiceLine).substr(2)) + "\n" + Utf8(f().CardLine(card, CommentLine)));
    EXPECT_FALSE(f().LabelCreator.visible());
    EXPECT_EQ(f().AnimStep, StepIdle);
}

}  // namespace

namespace {

// The keyboard alone, as the window hands its keys over: the form's navigation first, then
// its key handler for every key it did not take.
class Keyboard : public DrawnControls {
protected:
    void Key(int vk, plat::ShiftState shift = 0) {
        if (!fakes.window.onNavigationKey(vk, shift)) fakes.window.onKeyDown(vk, shift);
    }
    std::string Focused() {
        for (const plat::DrawnControl& c : Controls())
            if (c.focused) return Utf8(c.name);
        return "memo";
    }
    // Tabs until name has the focus, at most once round the controls and the memo.
    bool TabTo(const std::string& name) {
        for (std::size_t tabs = 0; tabs <= Controls().size() && Focused() != name; ++tabs) Key(plat::VK_TAB);
        return Focused() == name;
    }
    // Whether the window shows BackBuffer's pixels all around the rectangle.
    bool Unmarked(plat::Rect r) {
        for (int x = r.x - 2; x < r.x + r.w + 2; ++x)
            for (int y : {r.y - 2, r.y - 1, r.y + r.h, r.y + r.h + 1})
                if (Screen().pixel(x, y) != f().BackBuffer.pixel(x, y)) return false;
        return true;
    }
    static constexpr int ShiftF10 = plat::VK_F1 + 9;
};

TEST_F(Keyboard, TabGoesRoundTheControlsAPressCouldActOnWithTheMemoAfterTheTopRow) {
    // The fortune and hidden picture buttons are missing here because a fresh start leaves them
    // unavailable, and the gauge because a press has nothing to act on.
    const std::vector<std::string> forward = {"ランダム", "作者のことば", "ホームページ", "マスコット", "星",
                                              "ギャラリー（前へ）", "ギャラリー（次へ）", "最小化", "閉じる", "memo",
                                              "ランダム"};
    for (const std::string& name : forward) {
        Key(plat::VK_TAB);
        EXPECT_EQ(Focused(), name);
    }
    Key(plat::VK_TAB, plat::ssShift);
    EXPECT_EQ(Focused(), "memo");
    Key(plat::VK_TAB, plat::ssShift);
    EXPECT_EQ(Focused(), "閉じる");
    // A wish makes the fortune button one of them.
    Type("a");
    // Typing leaves the keyboard on 閉じる, so the first Tab reaches the memo and the second the
    // fortune button.
    Key(plat::VK_TAB);
    Key(plat::VK_TAB);
    EXPECT_EQ(Focused(), "占い実行");
    EXPECT_TRUE(f().Memo1.text() == "a") << "Tab went into the wish";
    // The fortune told, its button is no longer one of them: Tab goes on to its neighbour.
    Key(plat::VK_RETURN);
    StepUntilIdle();
    Key(plat::VK_TAB);
    EXPECT_EQ(Focused(), "ランダム");
    Key(plat::VK_TAB, plat::ssShift);
    EXPECT_EQ(Focused(), "memo");
}

TEST_F(Keyboard, TheMarkIsDrawnOntoTheWindowAloneAndGoesAtAMousePress) {
    const plat::Rect random = {580, 233, 103, 39};
    fakes.window.onPaint();
    const plat::Bitmap before = f().BackBuffer;
    EXPECT_TRUE(Unmarked(random));
    Key(plat::VK_TAB);
    EXPECT_FALSE(Unmarked(random));
    // Beside the button's side: a light ring and a dark one, within the mark's width.
    std::set<plat::Color> beside;
    for (int dx = 1; dx <= TKeyFocus::MarkWidth; ++dx) beside.insert(Screen().pixel(random.x - dx, random.y + random.h / 2));
    EXPECT_TRUE(beside.count(0xFFFFFFu) && beside.count(0x000000u));
    EXPECT_EQ(Screen().pixel(random.x - TKeyFocus::MarkWidth - 1, random.y + random.h / 2),
              f().BackBuffer.pixel(random.x - TKeyFocus::MarkWidth - 1, random.y + random.h / 2));
    Step();
    EXPECT_FALSE(Unmarked(random)) << "a step took the mark away";
    for (int y = 0; y < WindowH; ++y)
        for (int x = 0; x < WindowW; ++x) ASSERT_EQ(f().BackBuffer.pixel(x, y), before.pixel(x, y)) << x << "," << y;
    Click(200, 300);
    StepUntilIdle();
    EXPECT_TRUE(Unmarked(random));
    Step();
    EXPECT_TRUE(Unmarked(random));
}

TEST_F(Keyboard, SpacePressesTheControlAndTheMenuKeysOpenTheMenuThere) {
    Key(plat::VK_TAB);  // ランダム
    fakes.random.ints = {1, 6};
    Sounds();
    Key(plat::VK_SPACE);
    EXPECT_EQ(f().AnimStep, StepFlip);
    EXPECT_EQ(f().CurrentCard, 7);
    EXPECT_EQ(Sounds(), std::vector<int>{SoundRandom});
    StepUntilIdle();
    // Shift+F10 and the menu key: the options menu at the control, with its sound.
    for (const auto& [key, shift] : {std::pair{ShiftF10, plat::ShiftState(plat::ssShift)},
                                     std::pair{int(plat::VK_APPS), plat::ShiftState(0)}}) {
        const int opened = f().PopupMenu1.popups();
        Key(key, shift);
        EXPECT_EQ(f().PopupMenu1.popups(), opened + 1);
        EXPECT_EQ(f().PopupMenu1.popupX(), fakes.window.left() + 580 + 103 / 2);
        EXPECT_EQ(f().PopupMenu1.popupY(), fakes.window.top() + 233 + 39 / 2);
        EXPECT_EQ(Sounds(), std::vector<int>{SoundPopup});
    }
    // In the memo they open its own edit menu, as its right press does.
    ASSERT_TRUE(TabTo("memo")) << Focused();
    const int menus = f().PopupMenu1.popups();
    Key(ShiftF10, plat::ssShift);
    EXPECT_EQ(f().Memo1.editMenuRequests(), 1);
    EXPECT_EQ(f().PopupMenu1.popups(), menus);
    EXPECT_EQ(Sounds(), std::vector<int>{SoundPopup});
    // Space in the memo is a space typed, not taken.
    EXPECT_FALSE(fakes.window.onNavigationKey(plat::VK_SPACE, 0));
}

TEST_F(Keyboard, KeysWithAMeaningKeepItAndTheGalleryIsLeftAsByARightPress) {
    Type("abc");
    Key(plat::VK_TAB);  // 占い実行
    Key(plat::VK_TAB);  // ランダム
    Sounds();
    Key(plat::VK_RETURN);  // the fortune, wherever the keyboard is
    EXPECT_EQ(Sounds(), std::vector<int>{SoundFortune});
    StepUntilIdle();
    ASSERT_TRUE(TabTo("ギャラリー（次へ）")) << Focused();
    Key(plat::VK_SPACE);
    StepUntilIdle();
    ASSERT_TRUE(f().IndexMode);
    Sounds();
    Key(plat::VK_APPS);
    EXPECT_FALSE(f().IndexMode);
    EXPECT_EQ(Sounds(), std::vector<int>{SoundGalleryOut});
}

}  // namespace
