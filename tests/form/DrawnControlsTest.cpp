/*
 * Asks the window's onDescribe for the form's controls and sends presses back through
 * onPressControl, then compares names, places and availability with what the form itself shows.
 * Controls are looked up by name, while a press goes by the position in the list. Announcements
 * are read from the fake window, which gathers them until a test clears the list.
 */
#include <optional>

#include "form/FormFixture.h"

// The drawn controls as a screen reader is told of them, and its presses.

namespace {

class DrawnControls : public FormTest {
protected:
    // Described anew at each call, so a list taken earlier does not follow later changes of the
    // form.
    std::vector<plat::DrawnControl> Controls() { return fakes.window.onDescribe(); }
    // An empty result lets a test check that a control is absent as well as present.
    std::optional<plat::DrawnControl> Named(const std::string& utf8) {
        for (const plat::DrawnControl& c : Controls())
            if (Utf8(c.name) == utf8) return c;
        return std::nullopt;
    }
    // The position is looked up in a list fetched just before the press, since the controls differ
    // between the gallery and the normal view. A missing name fails the test.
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
    EXPECT_EQ(Named("ハートゲージ")->maximum, 32);
    EXPECT_EQ(Named("マスコット")->role, plat::DrawnControl::Graphic);
    EXPECT_EQ(Utf8(f().Memo1.accessibleName()), "願い事");

    Type("a");
    EXPECT_TRUE(Named("占い実行")->available);
    // While the card turns, no press acts, so none is available.
    DrawRandom(3);
    // The gauge is a reading and not something to press, so it stays available during the turn.
    for (const plat::DrawnControl& c : Controls())
        EXPECT_EQ(c.available, c.role == plat::DrawnControl::Gauge) << Utf8(c.name);
    StepUntilIdle();
    EXPECT_TRUE(Named("ランダム")->available);
    EXPECT_GT(Named("ハートゲージ")->value, 0);
}

TEST_F(DrawnControls, TheGalleryShowsItsCellsWithTheNamesOfTheCardsMet) {
    // Card 3 is met before the gallery opens, so its cell bears its title while card 4 keeps the
    // question marks. Card 0 has its title without being drawn.
    DrawRandom(3);
    StepUntilIdle();
    EXPECT_FALSE(Named("CARD.000 ？？？"));
    ClickButton(IndexNextButton);
    StepUntilIdle();
    ASSERT_TRUE(f().IndexMode);
    std::vector<std::string> cells;
    for (const plat::DrawnControl& c : Controls())
        if (Utf8(c.name).starts_with("CARD.")) cells.push_back(Utf8(c.name));
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_EQ(cells[0], "CARD.000 " + Utf8(f().CardLine(0, TitleLine)));
    EXPECT_EQ(cells[3], "CARD.003 " + Utf8(f().CardLine(3, TitleLine)));
    EXPECT_EQ(cells[4], "CARD.004 ？？？");
    // Five cells make a row: cell 4 ends the first at x = 650, and cell 5 starts the second at y =
    // 137.
    EXPECT_EQ(Named("CARD.004 ？？？")->rect, (plat::Rect{458 + 4 * 48, 63, 46, 68}));
    EXPECT_EQ(Named("CARD.005 ？？？")->rect, (plat::Rect{458, 63 + 74, 46, 68}));
    // The fortune button leaves the gallery, as its press does.
    EXPECT_TRUE(Named("占い実行")->available);
    Sounds();
    PressNamed("占い実行");
    EXPECT_FALSE(f().IndexMode);
    EXPECT_EQ(Sounds(), std::vector<int>{SoundGalleryOut});
    EXPECT_FALSE(Named("CARD.003 " + Utf8(f().CardLine(3, TitleLine))));
}

TEST_F(DrawnControls, APressActsAsAMousePressAndReleaseOnTheControl) {
    // The last number counts from 0, so 4 draws card 5.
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
    // One step is not enough to turn the card, so the announcement must still be outstanding.
    Step();
    EXPECT_TRUE(fakes.window.announced.empty()) << "said before the card turned";
    StepUntilIdle();
    const int card = f().CurrentCard;
    std::string reading;
    f().GetCardReading(card, reading);
    ASSERT_EQ(fakes.window.announced.size(), 1u);
    // The number is padded to three digits, so card 3 reads CARD.003; title and reading follow on
    // lines of their own.
    EXPECT_EQ(Utf8(fakes.window.announced[0]),
              "CARD." + std::string(card < 10 ? "00" : "0") + std::to_string(card) + "\n" +
                  Utf8(f().CardLine(card, TitleLine)) + "\n" + Utf8(reading));

    // Emptied so that the size check below counts the second press alone.
    fakes.window.announced.clear();
    PressNamed("作者のことば");
    ASSERT_EQ(fakes.window.announced.size(), 1u);
    // The first two bytes of the voice line are left out of what is said.
    EXPECT_EQ(Utf8(fakes.window.announced[0]),
              Utf8(f().CardLine(card, VoiceLine).substr(2)) + "\n" + Utf8(f().CardLine(card, CommentLine)));
    // The words are spoken without the label coming into view or the form leaving its idle step.
    EXPECT_FALSE(f().LabelCreator.visible());
    EXPECT_EQ(f().AnimStep, StepIdle);
}

}  // namespace
