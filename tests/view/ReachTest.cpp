#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "cards/Gallery.h"
#include "fixtures/FormFixture.h"

// What a screen reader is told of the changes that show only on the window, the keyboard's
// place through them, and its mark where every control sits.

namespace {

class Reach : public FormTest {
protected:
    void Key(int vk, plat::ShiftState shift = 0) {
        if (!fakes.window.onNavigationKey(vk, shift)) fakes.window.onKeyDown(vk, shift);
    }
    void KeyUp(int vk) { fakes.window.onNavigationKeyUp(vk); }
    std::vector<plat::DrawnControl> Controls() { return fakes.window.onDescribe(); }
    std::optional<plat::DrawnControl> Named(const std::string& utf8) {
        for (const plat::DrawnControl& c : Controls())
            if (Utf8(c.name) == utf8) return c;
        return std::nullopt;
    }
    std::string Focused() {
        for (const plat::DrawnControl& c : Controls())
            if (c.focused) return Utf8(c.name);
        return "memo";
    }
    // Tab until the keyboard is on the control, at most once round.
    void TabTo(const std::string& name) {
        for (int i = 0; i < 40 && Focused() != name; ++i) Key(plat::VK_TAB);
        ASSERT_EQ(Focused(), name);
    }
    std::vector<std::string> Said() {
        std::vector<std::string> said;
        for (const std::string& a : fakes.window.announced) said.push_back(Utf8(a));
        fakes.window.announced.clear();
        return said;
    }
};

TEST_F(Reach, AnOptionSetIsSaidWithItsNewStateOnceWhateverChoseIt) {
    // item, what is said when it is set on, then off
    const struct { plat::MenuItem& item; const char* on; const char* off; } options[] = {
        {f().MuteOnChange, "音声を消す オン", "音声を消す オフ"},
        {f().MStayOnTop, "常に一番上に配置する オン", "常に一番上に配置する オフ"},
        {f().NoMascotChg, "ちびアニメ許可 オフ", "ちびアニメ許可 オン"},
        {f().NextResume, "次回起動時に最後の占いを再現する オン", "次回起動時に最後の占いを再現する オフ"},
    };
    Said();
    for (const auto& o : options) {
        o.item.click();
        EXPECT_EQ(Said(), std::vector<std::string>{o.on});
        o.item.click();
        EXPECT_EQ(Said(), std::vector<std::string>{o.off});
    }
    f().MascotSpChg5.click();
    EXPECT_EQ(Said(), std::vector<std::string>{"5 遅い"});
    // A command that sets nothing is heard by what it does, not said.
    f().PopCenter.click();
    EXPECT_TRUE(Said().empty());
}

TEST_F(Reach, TheGalleryAndTheHiddenPictureAreSaidOnceAsTheyChangeAndNothingAtRest) {
    Said();
    ClickButton(IndexNextButton);
    StepUntilIdle();
    EXPECT_EQ(Said(), std::vector<std::string>{"ギャラリーを開きました"});
    Press(420, 110, plat::MouseButton::Right);
    EXPECT_EQ(Said(), std::vector<std::string>{"ギャラリーを閉じました"});
    for (int i = 0; i < 200; ++i) Step();
    EXPECT_TRUE(Said().empty()) << "said at rest";

    SeeAll();
    DrawRandom(5);  // a card with a hidden illustration
    StepUntilIdle();
    Said();
    const plat::DrawnControl before = *Named("隠し絵");
    EXPECT_TRUE(before.toggle);
    EXPECT_FALSE(before.checked);
    PressButton(HiddenButton);
    StepUntilIdle();
    EXPECT_EQ(Said(), std::vector<std::string>{"隠し絵を表示しました"});
    EXPECT_TRUE(Named("隠し絵")->checked);
    PressButton(HiddenButton);
    StepUntilIdle();
    EXPECT_EQ(Said(), std::vector<std::string>{"隠し絵を戻しました"});
    EXPECT_FALSE(Named("隠し絵")->checked);
}

TEST_F(Reach, TheWallpaperMadeAndTheWindowMinimisedForThePageAreSaid) {
    SeeAll();
    Said();
    f().WallMakeClick.click();
    EXPECT_EQ(Said(), std::vector<std::string>{"壁紙を作成しました"});
    fakes.wallpaper.works = false;  // refused: the message box says so, nothing else
    f().WallMakeClick.click();
    EXPECT_TRUE(Said().empty());

    f().MStayOnTop.click();
    Said();
    ClickButton(HomePageButton);
    StepUntilIdle();
    EXPECT_EQ(fakes.window.minimized, 1);
    EXPECT_EQ(Said(), std::vector<std::string>{"ホームページを開くため最小化しました"});
}

TEST_F(Reach, TheHeartsLevelIsSaidWhenItChangesStep) {
    Said();
    Type("abc");
    Key(plat::VK_RETURN);  // a card not met: the heart goes past its first step
    std::vector<std::string> said = Said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "ハートゲージ レベル3");
    StepUntilIdle();
    Said();
    Key(plat::VK_ESCAPE);  // the wish cleared, the heart empty
    EXPECT_EQ(Said(), std::vector<std::string>{"ハートゲージ レベル1"});
    Key(plat::VK_ESCAPE);
    EXPECT_TRUE(Said().empty()) << "said without a change";
}

TEST_F(Reach, TheWindowsDescriptionSaysTheCardShownFromTheStart) {
    const std::string title = Utf8(f().CardLine(0, TitleLine));
    EXPECT_EQ(Utf8(fakes.window.description), title.empty() ? "No.0" : "No.0 " + title);
    f().ShowCardInfo(4);  // not met: its title is "？？？", which a screen reader would say as nothing
    EXPECT_EQ(Utf8(fakes.window.description), "No.4 まだ出会っていないカード");
    EXPECT_EQ(Utf8(f().LabelNo.accessibleName()), "No.4");
    EXPECT_EQ(Utf8(f().LabelTittle.accessibleName()), "まだ出会っていないカード");
}

TEST_F(Reach, SpaceHeldOnTheIllustratorsButtonHoldsItAsTheMouseDoes) {
    TabTo("作者のことば");
    Said();
    Key(plat::VK_SPACE);
    EXPECT_TRUE(f().LabelCreator.visible()) << "the words do not show while the key is held";
    EXPECT_EQ(f().AnimStep, StepCreatorHeld);
    const std::vector<std::string> said = Said();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], Utf8(f().LabelCreator.caption()) + "\n" + Utf8(f().LabelKaisetu.caption()));
    for (int i = 0; i < 40; ++i) {
        Step();
        Key(plat::VK_SPACE);  // the key repeats while held
    }
    EXPECT_TRUE(f().LabelCreator.visible());
    EXPECT_TRUE(Said().empty());
    KeyUp(plat::VK_SPACE);
    EXPECT_FALSE(f().LabelCreator.visible());
    EXPECT_EQ(f().AnimStep, StepIdle);
    EXPECT_EQ(Focused(), "作者のことば");
}

TEST_F(Reach, TheKeyboardStaysOnTheFortuneButtonThatLeftTheGallery) {
    ClickButton(IndexNextButton);
    StepUntilIdle();
    ASSERT_TRUE(f().IndexMode);
    TabTo("占い実行");
    const int memoFocus = f().Memo1.focusRequests();
    Key(plat::VK_SPACE);
    EXPECT_FALSE(f().IndexMode);
    EXPECT_EQ(f().Memo1.focusRequests(), memoFocus) << "the memo took the keyboard";
    EXPECT_EQ(Focused(), "占い実行");
    Key(plat::VK_TAB, plat::ssShift);
    EXPECT_EQ(Focused(), "memo");
}

TEST_F(Reach, AfterAnActionFromTheKeyboardItsPlaceIsToldAgainOnceBeforeWhatTheActionSays) {
    SeeAll();
    DrawRandom(3);
    StepUntilIdle();
    // where the keyboard is, the key, what is said once the action is over
    const struct { const char* on; int key; const char* wish; const char* said; } actions[] = {
        {"ランダム", plat::VK_SPACE, "", "No."},              // the card turns, then is said
        {"ギャラリー（次へ）", plat::VK_SPACE, "", "ギャラリーを開きました"},
        {"マスコット", plat::VK_SPACE, "", nullptr},          // over at once, nothing said
        {"memo", plat::VK_RETURN, "abc", "No."},              // Enter for 占い実行, the keyboard in the wish
        {"memo", plat::VK_ESCAPE, "abc", nullptr},            // the wish cleared
    };
    for (const auto& a : actions) {
        if (f().IndexMode) {
            Press(420, 110, plat::MouseButton::Right);
            StepUntilIdle();
        }
        f().Memo1.setText(plat::utf8ToSjis(a.wish));
        TabTo(a.on);
        Said();
        fakes.window.focusToldAt.clear();
        const int told = fakes.window.focusTold;
        Key(a.key);
        StepUntilIdle();
        EXPECT_EQ(fakes.window.focusTold, told + 1) << a.on << " " << a.key;
        EXPECT_EQ(Focused(), a.on);
        const std::vector<std::string> said = Said();
        std::vector<int> toldAt;
        for (std::size_t i = 0; i < said.size(); ++i)
            if (!said[i].starts_with("ハートゲージ")) toldAt.push_back(fakes.window.focusToldAt[i]);
        if (a.said) {
            ASSERT_EQ(toldAt.size(), 1u) << a.on << " " << a.key;
            EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&a](const std::string& t) { return t.starts_with(a.said); }))
                << a.on;
            EXPECT_EQ(toldAt[0], told + 1) << "said before the place was told: " << a.on;
        } else {
            EXPECT_TRUE(toldAt.empty()) << a.on;
        }
        for (int i = 0; i < 100; ++i) Step();
        EXPECT_EQ(fakes.window.focusTold, told + 1) << "told again at rest: " << a.on;
    }
    // A key that does nothing, and a mouse press, tell nothing.
    f().Memo1.setText({});
    Said();
    const int told = fakes.window.focusTold;
    Key(plat::VK_ESCAPE);  // the wish empty already, and the heart
    Key('A');
    EXPECT_EQ(fakes.window.focusTold, told);
    Press(580 + 50, 233 + 20);  // ランダム by the mouse: the keyboard's place goes, told once as it goes
    StepUntilIdle();
    const int afterMouse = fakes.window.focusTold;
    Press(580 + 50, 233 + 20);
    StepUntilIdle();
    EXPECT_EQ(fakes.window.focusTold, afterMouse) << "a mouse user hears the focus";
}

TEST_F(Reach, ControlsAreKnownByWhatTheyAreWhereverTheyStand) {
    const int mascot = Named("マスコット")->id, gauge = Named("ハートゲージ")->id;
    ClickButton(IndexNextButton);
    StepUntilIdle();
    std::map<int, std::string> ids;
    for (const plat::DrawnControl& c : Controls()) EXPECT_TRUE(ids.emplace(c.id, Utf8(c.name)).second) << c.id;
    EXPECT_EQ(Named("マスコット")->id, mascot);
    EXPECT_EQ(Named("ハートゲージ")->id, gauge);
    const int cell = Named("No.1 まだ出会っていないカード")->id;
    Press(420, 110, plat::MouseButton::Right);
    DrawRandom(1);
    StepUntilIdle();
    ClickButton(IndexNextButton);
    StepUntilIdle();
    EXPECT_EQ(Named("No.1 " + Utf8(f().CardLine(1, TitleLine)))->id, cell) << "a cell met is another control";
}

TEST_F(Reach, TheStarsMarkGoesWithTheStarTheMenuPutsBack) {
    fakes.window.onPaint();
    TabTo("星");
    f().HideKeyFocus();
    f().FlushLightArea();
    f().MoveStarTo(86, 98);
    Step();
    const plat::Rect away = Named("星")->rect;
    f().LightPointChange.click();
    Step();
    ASSERT_NE(Named("星")->rect, away);
    for (int y = away.y - TKeyFocus::MarkWidth; y < away.y + away.h + TKeyFocus::MarkWidth; ++y)
        for (int x = away.x - TKeyFocus::MarkWidth; x < away.x + away.w + TKeyFocus::MarkWidth; ++x)
            if (x >= 0 && y >= 0 && x < WindowW && y < WindowH) {
                ASSERT_EQ(fakes.window.canvas().pixel(x, y), f().BackBuffer.pixel(x, y)) << "left at " << x << "," << y;
            }
}

// ---- the mark ----

double Luminance(plat::Color c) {
    const auto channel = [](unsigned v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    // red in the lowest byte, blue in the third (PackRGB)
    return 0.2126 * channel(c & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel((c >> 16) & 0xFF);
}

double Contrast(plat::Color a, plat::Color b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr plat::Rect Client{0, 0, WindowW, WindowH};

// The weakest place of the mark's runs round the control: in 5-degree sectors, each seen by the
// better of its two tones (the median of the tone's pixels against what they cover).
template <class Under>
double WeakestSector(const std::vector<TKeyFocus::Run>& runs, const plat::DrawnControl& c, Under under) {
    const double cx = c.rect.x + c.rect.w / 2.0, cy = c.rect.y + c.rect.h / 2.0;
    std::map<int, std::array<std::vector<double>, 2>> sectors;
    for (const TKeyFocus::Run& run : runs)
        for (int x = run.x; x < run.x + run.w; ++x) {
            const int sector = int(std::floor((std::atan2(run.y + 0.5 - cy, x + 0.5 - cx) + M_PI) * 36 / M_PI));
            sectors[sector][run.light].push_back(
                Contrast(run.light ? TKeyFocus::Light : TKeyFocus::Dark, under(x, run.y)));
        }
    double lowest = 99;
    for (auto& [sector, rings] : sectors) {
        double best = 0;
        for (std::vector<double>& ring : rings) {
            if (ring.empty()) continue;
            std::nth_element(ring.begin(), ring.begin() + ring.size() / 2, ring.end());
            best = std::max(best, ring[ring.size() / 2]);
        }
        lowest = std::min(lowest, best);
    }
    return lowest;
}

// The mark's weakest place around the control, as the form draws it on the window's picture.
double LowestContrast(plat::fake::FakeWindow& window, const plat::Bitmap& picture, const plat::DrawnControl& c,
                      const std::vector<plat::Rect>& shape) {
    const plat::Bitmap under = window.canvas();
    TKeyFocus mark;
    mark.Draw(window, c.rect, c.shape, Client, shape, picture);
    const std::vector<TKeyFocus::Run> runs = mark.TakeMarked();
    window.draw(0, 0, under, {0, 0, under.width(), under.height()});
    return WeakestSector(runs, c, [&under](int x, int y) { return under.pixel(x, y); });
}

TEST_F(Reach, TheMarkFollowsTheOutlineInTwoRingsAndStaysInsideTheWindow) {
    // A pill: its ends round, no mark at the corners of its rectangle.
    const plat::Rect pill{580, 233, 103, 39};
    const std::vector<TKeyFocus::Run> runs = TKeyFocus::Runs(pill, plat::DrawnControl::Pill, Client);
    const auto at = [&runs](int x, int y) -> std::optional<bool> {
        for (const TKeyFocus::Run& r : runs)
            if (r.y == y && x >= r.x && x < r.x + r.w) return r.light;
        return std::nullopt;
    };
    EXPECT_FALSE(at(pill.x - 1, pill.y - 1)) << "a square corner";
    // From the control outwards, laid as a light ring edged dark: dark 2, light 2, dark 2.
    const int mid = pill.y + pill.h / 2;
    for (const auto& [dx, light] : {std::pair{1, false}, {2, false}, {3, true}, {4, true}, {5, false}, {6, false}})
        EXPECT_EQ(at(pill.x - dx, mid), light) << dx;
    EXPECT_FALSE(at(pill.x - 7, mid));
    EXPECT_EQ(at(pill.x + pill.w / 2, pill.y - 3), true);
    EXPECT_EQ(at(pill.x + pill.w / 2, pill.y - 6), false);
    EXPECT_FALSE(at(pill.x + pill.w / 2, pill.y - 7));
    EXPECT_FALSE(at(pill.x + pill.w / 2, pill.y + 1)) << "over the face";
    // Every control's mark lies within the window's outline.
    for (const plat::DrawnControl& c : Controls())
        for (const TKeyFocus::Run& r : TKeyFocus::Runs(c.rect, c.shape, Client, f().WindowRegion.Handle()))
            for (int x = r.x; x < r.x + r.w; ++x) {
                bool in = false;
                for (const plat::Rect& s : f().WindowRegion.Handle())
                    in = in || (x >= s.x && x < s.x + s.w && r.y >= s.y && r.y < s.y + s.h);
                ASSERT_TRUE(in) << Utf8(c.name) << " at " << x << "," << r.y;
            }
    // A button on the window's edge: the rings come inside, whole, with the dark edge outermost.
    const plat::Rect creator{457, 549, 150, 35};
    const std::vector<TKeyFocus::Run> edge = TKeyFocus::Runs(creator, plat::DrawnControl::Pill, Client);
    int bottom = 0;
    for (const TKeyFocus::Run& r : edge) bottom = std::max(bottom, r.y);
    EXPECT_EQ(bottom, WindowH - 1);
    for (const TKeyFocus::Run& r : edge)
        if (r.y >= WindowH - TKeyFocus::MarkWidth && r.x <= creator.x + creator.w / 2 &&
            r.x + r.w > creator.x + creator.w / 2) {
            EXPECT_EQ(r.light, r.y == WindowH - 3 || r.y == WindowH - 4) << r.y;
        }
}

constexpr double Enough = 3.0;

// The lowest of the form's own mark as the window shows it now, against what the window showed
// under it (the form keeps that: the sparks and the mascot's cels are on the window alone). Every
// pixel round the mark that it does not cover must show that, every one it covers its tone.
double LowestOfTheShownMark(TQuorixFM& form, plat::fake::FakeWindow& window, const plat::DrawnControl& c) {
    const std::vector<TKeyFocus::Run> runs = form.KeyFocus.TakeMarked();
    EXPECT_FALSE(runs.empty());
    const auto under = [&form](int x, int y) { return form.Shown.pixel(x, y); };
    std::map<std::pair<int, int>, bool> marked;
    for (const TKeyFocus::Run& run : runs)
        for (int x = run.x; x < run.x + run.w; ++x) marked[{x, run.y}] = run.light;
    const plat::Bitmap& shown = window.canvas();
    for (int y = std::max(0, c.rect.y - 8); y < std::min(WindowH, c.rect.y + c.rect.h + 8); ++y)
        for (int x = std::max(0, c.rect.x - 8); x < std::min(WindowW, c.rect.x + c.rect.w + 8); ++x) {
            const auto m = marked.find({x, y});
            const plat::Color expected =
                m == marked.end() ? under(x, y) : m->second ? TKeyFocus::Light : TKeyFocus::Dark;
            if (shown.pixel(x, y) != expected) {
                ADD_FAILURE() << "the window at " << x << "," << y << (m == marked.end() ? " beside" : " on")
                              << " the mark shows " << std::hex << shown.pixel(x, y) << ", not " << expected;
                return 0;
            }
        }
    const double lowest = WeakestSector(runs, c, under);
    // Shown again as the form hides its mark.
    for (const TKeyFocus::Run& run : runs) window.draw(run.x, run.y, form.Shown, {run.x, run.y, run.w, 1});
    return lowest;
}

TEST_F(Reach, TheMarkHasThreeToOneAgainstEveryPlaceItCanSitOn) {
    fakes.window.onPaint();
    std::string figures;
    const auto measure = [&](const std::string& where) {
        for (const plat::DrawnControl& c : Controls()) {
            if (c.role == plat::DrawnControl::Gauge) continue;
            const double lowest = LowestContrast(fakes.window, f().BackBuffer, c, f().WindowRegion.Handle());
            char line[160];
            std::snprintf(line, sizeof line, "%s %s: %.2f\n", where.c_str(), Utf8(c.name).c_str(), lowest);
            figures += line;
            EXPECT_GE(lowest, Enough) << where << " " << Utf8(c.name);
        }
    };
    measure("start");
    // The star over every card's face; the gallery's cells over the panel.
    SeeAll();
    for (int card = 1; card <= CardCount; ++card) {
        f().SetCurrentCard(card);
        f().AnimStep = StepFlip;
        StepUntilIdle();
        // The star where it starts and where the menu puts it back.
        f().SetStarPos(StarHomeX, StarHomeY);
        Step();
        const double home = LowestContrast(fakes.window, f().BackBuffer, *Named("星"), f().WindowRegion.Handle());
        EXPECT_GE(home, Enough) << "the star over card " << card;
        // Wherever a press can put it, with the keyboard on it, frame after frame: the mark sits
        // on its sparks, drawn onto the window alone and moving at every step.
        TabTo("星");
        double dragged = 99;
        for (const int x : {36, 86, 205, 324, 374})
            for (const int y : {48, 98, 297, 498, 546}) {
                f().HideKeyFocus();
                f().FlushLightArea();
                f().MoveStarTo(x, y);
                for (int frame = 0; frame < 3; ++frame) {
                    Step();
                    const double lowest = LowestOfTheShownMark(f(), fakes.window, *Named("星"));
                    EXPECT_GE(lowest, Enough) << "the star over card " << card << " at " << x << "," << y
                                              << ", frame " << frame;
                    dragged = std::min(dragged, lowest);
                }
            }
        f().EndKeyFocus();
        char line[96];
        std::snprintf(line, sizeof line, "card %d 星: %.2f at home, %.2f at the weakest place a press leaves it\n", card,
                      home, dragged);
        figures += line;
    }
    ClickButton(IndexNextButton);
    StepUntilIdle();
    measure("gallery");
    RecordProperty("contrast", figures);
    std::printf("%s", figures.c_str());
}

}  // namespace
