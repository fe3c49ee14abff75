/*
 * Tests how the settings file is read, applied to the form and written back, and where the window
 * ends up as a result. Run plays one whole life of the program: it puts down the file, creates the
 * form, lets the test act, ends the form and returns the text then saved. Tests compare that text
 * either whole or key by key through ValueIn. The later tests work on the form itself: its
 * outline, its setters with their check marks, and the message about a file that could not be
 * read.
 */
#include "fixtures/FormFixture.h"

#include <functional>
#include <optional>

#include <sys/stat.h>

#include "platform/formats/Profile.h"
#include "platform/formats/ProfileValue.h"

namespace {

// The section that holds the program's keys bears the file's name, so the same text heads the
// section in File and is the one ValueIn looks in.
const char* const S = "Quorix.ini";
using Saved = std::vector<std::pair<const char*, std::optional<std::string>>>;

// Takes the keys as raw lines, each ended by CR LF, so that a case can give values the program
// itself would not write.
std::string File(const std::string& keys) { return "[Quorix.ini]\r\n" + keys; }

}  // namespace

class Settings : public FormTest {
protected:
    // One run of the program: start on that file, do what the user does, end.
    std::string Run(const std::optional<std::string>& file, const std::function<void()>& during = {}) {
        // The file of the run before is removed first; without that, a case with no file would
        // read what an earlier case saved.
        std::filesystem::remove(folder.settings());
        if (file) PutSettings(*file);
        fakes.window.onTop = false;  // a new process gets a new window
        Create();
        if (during) during();
        // The settings are written as the form ends, so the file may be read only after this. The
        // form object itself stays, and tests go on to look at it through f() once Run has
        // returned.
        f().FormDestroy();
        return SavedSettings();
    }

    // Types the wish, presses the fortune button and plays the card change to its end, so that the
    // run does not finish in the middle of a step.
    void TellFortune(const std::string& wishUtf8) {
        Type(wishUtf8);
        PressButton(FortuneButton);
        StepUntilIdle();
    }

    // Taken from the fake clock, not from the real one, so the expected date is the same on each
    // day the tests run.
    std::string Today() const { return plat::profile::formatDate(fakes.clock.day); }

    // Parses the saved text with the program's own Profile, so the spelling of a key may differ in
    // case. An absent key comes back as nullopt, which is not the same as an empty value.
    static std::optional<std::string> ValueIn(const std::string& text, const char* key) {
        plat::Profile p;
        p.loadFromBytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        return p.value(S, key);
    }
};

TEST_F(Settings, ReadAppliedAndWrittenBack) {
    // The wish is kept in Shift-JIS, in the file as in the form, so the expected bytes are
    // converted once here and used for both.
    const std::string sjisWish = plat::utf8ToSjis("恋が叶いますように");
    // loaded looks at the form just after start-up, and saved lists what the file must hold at the
    // end. Values out of range show the difference between the two: speed and voice are clamped
    // and saved clamped, while a card number that cannot be resumed is ignored and stays in the
    // file. Fate is taken modulo CardCount: 0x1F is 31, which leaves 4 with nine cards.
    const struct Case {
        const char* what;
        std::optional<std::string> file;
        int screenHeight;
        std::function<void()> during;
        std::function<void(TQuorixFM&)> loaded;
        Saved saved;
    } cases[] = {
        {"no file, 768 high", std::nullopt, 768, {},
         [](TQuorixFM& f) {
             EXPECT_FALSE(f.StayOnTop);
             EXPECT_FALSE(f.MStayOnTop.checked());
             EXPECT_TRUE(f.LightShow && f.LightShowChange.checked());
             EXPECT_EQ(f.Mascot.speed(), 3);
             EXPECT_EQ(f.Mascot.delay(), 10);
             EXPECT_TRUE(f.MascotSpChg3.checked());
             EXPECT_EQ(f.Mascot.voice(), 0);
             EXPECT_TRUE(f.NoMascotChg.checked());
             EXPECT_EQ(f.CurrentCard, 0);
             // Without a saved Fate the value is not known in advance, so only its range can be
             // checked.
             EXPECT_GE(f.Fate, 0);
             EXPECT_LT(f.Fate, CardCount);
         },
         {{"CardNum", std::nullopt}, {"StarX", "-1"}, {"StayOnTop", "0"}, {"LightShow", "1"}, {"MascotSpeed", "3"},
          {"Left", "143"}, {"Top", "86"}, {"CardOk", "........."}, {"Wish", std::nullopt}}},
        {"no file, 600 high", std::nullopt, 600, {},
         [](TQuorixFM& f) {
             // On a screen 600 high, with no file to say otherwise, the window starts on top; the
             // centred place there is 2 rows from the upper edge.
             EXPECT_TRUE(f.StayOnTop);
             EXPECT_TRUE(f.MStayOnTop.checked());
         },
         {{"StayOnTop", "1"}, {"Top", "2"}}},
        {"speed 15", File("MascotSpeed=15\r\n"), 768, {},
         [](TQuorixFM& f) {
             // 15 is cut to the highest speed, 9, and the delay follows the clamped value. The
             // mark must also have left speed 3, the default.
             EXPECT_EQ(f.Mascot.speed(), 9);
             EXPECT_EQ(f.Mascot.delay(), 64);
             EXPECT_TRUE(f.MascotSpChg9.checked());
             EXPECT_FALSE(f.MascotSpChg3.checked());
         },
         {{"MascotSpeed", "9"}}},
        {"speed -2", File("MascotSpeed=-2\r\n"), 768, {},
         [](TQuorixFM& f) {
             EXPECT_EQ(f.Mascot.delay(), 7);
             EXPECT_TRUE(f.MascotSpChg0.checked());
         },
         {{"MascotSpeed", "0"}}},
        {"card 12 resumed", File("CardNum=12\r\nResumeOk=1\r\n"), 768, {},
         [](TQuorixFM& f) {
             // 12 is beyond the last card, so the form starts as if no card were saved. No fortune
             // is told in this run, which is why the file still says 12 afterwards.
             EXPECT_EQ(f.History.resumeCard(), 0);
             EXPECT_EQ(f.CurrentCard, 0);
             EXPECT_TRUE(f.NextResume.checked());
         },
         {{"CardNum", "12"}, {"ResumeOk", "1"}}},
        {"card -5 resumed", File("CardNum=-5\r\nResumeOk=1\r\n"), 768, {},
         [](TQuorixFM& f) { EXPECT_EQ(f.CurrentCard, 0); }, {{"CardNum", "-5"}}},
        {"voice 7", File("MascotVoice=7\r\n"), 768, {},
         [](TQuorixFM& f) { EXPECT_EQ(f.Mascot.voice(), 2); }, {{"MascotVoice", "2"}}},
        {"seen cards under CardOk", File("CardOk=l.l.....l\r\n"), 768, {},
         [](TQuorixFM& f) {
             // Each place in the text stands for a card, counted from 1, and an l marks it as
             // seen: l.l.....l means cards 1, 3 and 9.
             EXPECT_TRUE(f.History.seen(1) && f.History.seen(3) && f.History.seen(9));
             EXPECT_FALSE(f.History.seen(2));
             EXPECT_EQ(f.History.seenCount(), 3);
         },
         {{"CardOK", "l.l.....l"}}},
        {"dates not year/month/day", File("OldDate=18.12.2020\r\nMemDate=12/18/2020\r\nFate=4\r\n"), 768, {},
         [](TQuorixFM& f) {
             // A date in another order is not guessed at: both fall back to 45000, the day number
             // of 2023/03/15, and are saved in the year/month/day form. Fate is read from the same
             // file unharmed.
             EXPECT_EQ(f.OldDate, 45000);
             EXPECT_EQ(f.MemDate, 45000);
             EXPECT_EQ(f.Fate, 4);
         },
         {{"OldDate", "2023/03/15"}, {"MemDate", "2023/03/15"}}},
        {"hexadecimal", File("Fate=0x1F\r\nLeft=0x1F\r\nResumeOk=1\r\n"), 768, {},
         [](TQuorixFM& f) { EXPECT_EQ(f.Fate, 31 % CardCount); }, {{"Fate", "4"}, {"Left", "31"}}},
        {"no fortune told", File("CardNum=5\r\nStarX=10\r\nStarY=20\r\nWish=old wish\r\n"), 768,
         [this] { Type("a new wish"); },
         [](TQuorixFM& f) { EXPECT_EQ(f.Wish, "old wish"); },
         {{"CardNum", "5"}, {"StarX", "10"}, {"StarY", "20"}, {"Wish", "old wish"}}},
        {"star of the resumed card", File("CardNum=5\r\nStarX=10\r\nStarY=20\r\nResumeOk=1\r\n"), 768,
         [this] { f().SetStarPos(30, 40); },
         [](TQuorixFM& f) {
             // With the card resumed, the star comes back with it, and moving it changes what is
             // saved. In the case before, nothing was resumed, so the star of the file stayed as
             // it was.
             EXPECT_EQ(f.CurrentCard, 5);
             EXPECT_EQ(f.Light.starX(), 10);
         },
         {{"CardNum", "5"}, {"StarX", "30"}, {"StarY", "40"}}},
        {"a fortune told", File("CardNum=5\r\nStarX=10\r\nWish=old\r\nCardOk=.........\r\nFate=0\r\n"), 768,
         [this] { TellFortune("abc"); }, {},
         {{"CardNum", "9"}, {"StarX", "-1"}, {"Wish", "abc"}, {"CardOk", "........l"}}},
        {"Japanese wish", File("ResumeOk=1\r\nCardNum=5\r\nWish=" + sjisWish + "\r\n"), 768,
         [this] {
             PressButton(FortuneButton);  // the restored wish enables nothing by itself
             Type("恋が叶いますように");
             PressButton(FortuneButton);
             StepUntilIdle();
         },
         [sjisWish](TQuorixFM& f) { EXPECT_EQ(f.Memo1.text(), sjisWish); },
         {{"Wish", sjisWish}}},
        {"wish with line breaks", File("Fate=0\r\n"), 768,
         [this] { TellFortune("first line\r\nInjected=1\n[Other]\rx=1"); }, {},
         {{"Wish", "first line"}, {"Injected", std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The height has to be set before Run, because the form reads the screen while it is
        // created.
        fakes.screen.h = c.screenHeight;
        const std::string saved = Run(c.file, [&] {
            // loaded must come before during, which types, presses buttons and moves the star, and
            // so would spoil the state as it was read.
            if (c.loaded) c.loaded(f());
            if (c.during) c.during();
        });
        // A case names only the keys it is about, and nullopt asks for a key to be absent. The
        // wish with line breaks relies on this: only its first line is saved, so no key Injected
        // may appear.
        for (const auto& [key, value] : c.saved) EXPECT_EQ(ValueIn(saved, key), value) << key;
        EXPECT_EQ(ValueIn(saved, "MemDate"), Today());
        // Compared with the form's own value, since some cases start without a Fate and get one
        // that cannot be foretold.
        EXPECT_EQ(ValueIn(saved, "Fate"), std::to_string(f().Fate));
    }
}

TEST_F(Settings, UnknownLinesAndTheFilesSpellingsStay) {
    // The section and the key cardok are spelled in other cases than the program uses, and Foo is
    // a key it does not know. Both have to be found or left as they stand, and not written a
    // second time.
    const std::string before =
        "; note\r\n[Other]\r\nx=1\r\n[quorix.INI]\r\ncardok=l........\r\nFoo=bar\r\nFate=2\r\n\r\n[Tail]\r\ny=2\r\n";
    // Known keys keep their lines, and new ones go in after the last key of the section, ahead of
    // the blank line and [Tail]. CardNum and Wish are not among them, since no fortune was told.
    const std::string after =
        "; note\r\n[Other]\r\nx=1\r\n[quorix.INI]\r\ncardok=l........\r\nFoo=bar\r\nFate=2\r\n"
        "StarX=-1\r\nStarY=-1\r\nResumeOk=0\r\nIndexMode=0\r\nStayOnTop=0\r\nMuteOn=0\r\nFezPenBlack=0\r\n"
        "FezPenDown=0\r\nLightShow=1\r\nLeft=143\r\nTop=86\r\nMascotSpeed=3\r\nNoMascot=0\r\nNoHartGauge=0\r\n"
        "MascotVoice=0\r\nOldDate=2023/03/15\r\nMemDate=2023/03/15\r\n\r\n[Tail]\r\ny=2\r\n";
    EXPECT_EQ(Run(before), after);
    // The whole text could match even if cardok had not been understood; this shows that it was
    // read.
    EXPECT_TRUE(f().History.seen(1));
}

// The place kept is where the display has the window at the end, also when the window manager
// moved it there without telling the window yet.
TEST_F(Settings, PlaceKeptIsTheDisplaysAtTheEnd) {
    const std::string saved = Run(File("ResumeOk=1\r\nLeft=300\r\nTop=20\r\n"), [this] {
        // Shows first that the saved place was used, so that 310,48 at the end can come only from
        // the display's answer.
        EXPECT_EQ(fakes.window.left(), 300);
        fakes.window.displayPlace = plat::Point{310, 48};
    });
    EXPECT_EQ(ValueIn(saved, "Left"), "310");
    EXPECT_EQ(ValueIn(saved, "Top"), "48");
}

// Some window managers pull a window that is partly off the screen onto it before it shows: the
// place chosen is asked for once more, and a second pull is left as it is.
TEST_F(Settings, APlaceAWindowManagerChangedBeforeTheWindowShowedIsAskedForOnceMore) {
    using Moves = std::vector<plat::Point>;
    // Each move is one report to the form before the window is shown. The place asked for is -300,
    // partly off the left edge. A report of that very place does not use up the one repeat; a
    // report of 0 does, so only the second pull in the last row stands.
    const struct { const char* what; Moves moves; int left; } cases[] = {
        {"its own move told back", {{-300, 20}}, -300},
        {"a pull", {{0, 20}}, -300},
        {"its own move, then a pull", {{-300, 20}, {0, 20}}, -300},
        {"a pull, asked back, pulled again", {{0, 20}, {0, 20}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string saved = Run(File("ResumeOk=1\r\nLeft=-300\r\nTop=20\r\n"), [&] {
            for (const plat::Point at : c.moves) {
                // A window manager has moved the window by the time it tells of it, so the fake's
                // place is changed first and the form is told second.
                fakes.window.setPosition(at.x, at.y);
                fakes.window.onMovedBeforeShown(at);
            }
        });
        EXPECT_EQ(fakes.window.left(), c.left);
        EXPECT_EQ(ValueIn(saved, "Left"), std::to_string(c.left));
    }
}

TEST_F(Settings, SavedPositionIsKeptWhileSomeOfTheWindowIsOnAScreen) {
    using Monitors = std::vector<plat::Rect>;
    // The limits follow from a window 737 wide: at left -736 one column is still on the screen and
    // at -737 none is; top 767 keeps one row and 768 none. With the primary on the right, 0,600
    // lies below the smaller monitor and left of the primary, inside the box around both but on
    // neither. The largest and smallest int must also end centred, although left plus width no
    // longer fits an int.
    const Monitors one = {{0, 0, 1024, 768}};
    const Monitors two = {{0, 0, 1024, 768}, {1024, -200, 1920, 1080}};
    // The primary on the right of a smaller monitor: centred means (800 + 143, 86).
    const Monitors rightPrimary = {{800, 0, 1024, 768}, {0, 0, 800, 600}};
    // The primary is the first of each list.
    const struct { Monitors monitors; const char* keys; int left, top; } cases[] = {
        {one, "ResumeOk=1\r\nLeft=300\r\nTop=20\r\n", 300, 20},
        {one, "ResumeOk=1\r\nLeft=-736\r\nTop=767\r\n", -736, 767},
        {one, "ResumeOk=1\r\nLeft=-737\r\nTop=20\r\n", 143, 86},
        {one, "ResumeOk=1\r\nLeft=20\r\nTop=768\r\n", 143, 86},
        {one, "ResumeOk=1\r\nLeft=2000\r\nTop=-300\r\n", 143, 86},
        {two, "ResumeOk=1\r\nLeft=2000\r\nTop=-300\r\n", 2000, -300},
        {one, "ResumeOk=1\r\nLeft=2147483647\r\nTop=-2147483648\r\n", 143, 86},
        {one, "ResumeOk=0\r\nLeft=300\r\nTop=20\r\n", 143, 86},
        {rightPrimary, "ResumeOk=0\r\nLeft=300\r\nTop=20\r\n", 943, 86},
        {rightPrimary, "ResumeOk=1\r\nLeft=10\r\nTop=500\r\n", 10, 500},
        {rightPrimary, "ResumeOk=1\r\nLeft=-737\r\nTop=20\r\n", 943, 86},
        {rightPrimary, "ResumeOk=1\r\nLeft=0\r\nTop=600\r\n", 943, 86},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        fakes.screen.monitorRects = c.monitors;
        // The fake screen has to describe the same primary as the list, or centring and the
        // visibility test would work on different monitors.
        const plat::Rect p = c.monitors.front();
        fakes.screen.x = p.x, fakes.screen.y = p.y, fakes.screen.w = p.w, fakes.screen.h = p.h;
        const std::string saved = Run(File(c.keys));
        EXPECT_EQ(fakes.window.left(), c.left);
        EXPECT_EQ(fakes.window.top(), c.top);
        // The place actually used is saved, so a place that was refused is replaced in the file by
        // the centred one.
        EXPECT_EQ(ValueIn(saved, "Left"), std::to_string(c.left));
    }
}

TEST_F(Settings, OutlineIsTheMasksRegionWithOrWithoutStayOnTop) {
    plat::Bitmap mask;
    ASSERT_TRUE(f().LoadBmpResourceCopy("BaseMsk", mask));
    const RegionRects outline = MakeWindowRegion(mask, 0).Handle();
    // An empty outline would make the comparisons below pass without proving anything.
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(fakes.window.region, outline);
    // true comes twice so that setting the value it already has is covered as well; the outline
    // must outlast each change.
    for (const bool onTop : {true, true, false}) {
        f().SetStayOnTop(onTop);
        EXPECT_EQ(fakes.window.stayOnTop(), onTop);
        EXPECT_EQ(f().MStayOnTop.checked(), onTop);
        EXPECT_EQ(fakes.window.region, outline);
    }
    // The same must hold when the option comes from the file at start-up and not from the setter.
    Run(File("StayOnTop=1\r\n"));
    EXPECT_TRUE(fakes.window.stayOnTop());
    EXPECT_EQ(fakes.window.region, outline);
}

TEST_F(Settings, EachSetterSetsItsOptionAndItsCheckMark) {
    TQuorixFM& m = f();
    const struct {
        std::function<void(bool)> set;
        // References into the live form: after each set they show its present value, so the form
        // must not be created anew while this table is in use.
        const bool& option;
        const plat::MenuItem& item;
        bool shownInverted;
    } options[] = {
        {[&](bool v) { m.SetNextResume(v); }, m.ResumeOk, m.NextResume, false},
        {[&](bool v) { m.SetFezPenBlack(v); }, m.FezPenBlack, m.FezPenBlackChange, false},
        {[&](bool v) { m.SetFezPenDown(v); }, m.FezPenDown, m.FezPenDownChange, false},
        {[&](bool v) { m.SetLightShow(v); }, m.LightShow, m.LightShowChange, false},
        {[&](bool v) { m.SetMute(v); }, m.MuteOn, m.MuteOnChange, false},
        {[&](bool v) { m.SetNoMascot(v); }, m.NoMascot, m.NoMascotChg, true},
        {[&](bool v) { m.SetNoHartGauge(v); }, m.NoHartGauge, m.NoHartGaugeChg, false},
        {[&](bool v) { m.SetStayOnTop(v); }, m.StayOnTop, m.MStayOnTop, false},
    };
    for (const auto& o : options) {
        SCOPED_TRACE(o.item.name());
        // Whatever an option starts as, these three values change it in both directions.
        for (const bool v : {true, false, true}) {
            o.set(v);
            EXPECT_EQ(o.option, v);
            // NoMascot is the one option shown inverted: its item is checked while the mascot is
            // allowed, so the mark must differ from the option.
            EXPECT_EQ(o.item.checked(), v != o.shownInverted);
        }
    }
    // The speed items are one radio group: the mark moves.
    // Speeds 0 to 6 wait their speed + 7 steps, then 18, 32 and 64.
    const struct { int speed, delay; } speeds[] = {
        {7, 18}, {0, 7}, {9, 64}, {9, 64}, {1, 8}, {2, 9}, {3, 10}, {4, 11}, {5, 12}, {6, 13}, {8, 32},
    };
    // The speeds are out of order, with 9 given twice, so that the mark moves both up and down and
    // also stays when the chosen speed is chosen again.
    for (const auto [speed, delay] : speeds) {
        m.SetMascotSpeed(speed);
        // Goes through the whole group, so that a mark left behind on another speed fails too.
        for (int i = 0; i <= MascotSpeedMax; ++i)
            EXPECT_EQ(m.MascotSokudoD.items()[std::size_t(i)]->checked(), i == speed) << speed << " item " << i;
        EXPECT_EQ(m.Mascot.delay(), delay) << "speed " << speed;
    }
    EXPECT_EQ(m.PopupMenu1.items().size(), 18u);
    EXPECT_EQ(Utf8(m.MascotSpChg3.caption()), "3 標準速(&3)");
    EXPECT_EQ(m.MascotSpChg3.tag(), 3);
    EXPECT_TRUE(m.N4.separator());
}

// The message waits for the window: shown at the first step, not in the middle of start-up.
TEST_F(Settings, WhySettingsWereNotReadIsToldOnceTheWindowIsUp) {
    // A named pipe in place of the file is something that exists but is no ordinary file. A plain
    // blocking open of a pipe for reading waits for a writer, so a start-up that tried it would
    // hang here.
    std::filesystem::remove(folder.settings());
    ASSERT_EQ(mkfifo(folder.settings().c_str(), 0600), 0);
    // The form is built by hand, without the Create the other tests use, to look at the moment
    // between FormCreate and the first step.
    form = std::make_unique<TQuorixFM>(platform);
    f().FormCreate();
    EXPECT_TRUE(fakes.messages.messages.empty());
    Step();
    // The second step shows that the message is told once and not at each tick.
    Step();
    ASSERT_EQ(fakes.messages.messages.size(), 1u);
    // rfind with position 0 finds the text only at the very start, so this checks how the message
    // begins and leaves the reason after the path open.
    EXPECT_EQ(fakes.messages.messages[0].rfind("設定ファイルを読み込めませんでした。\n" + folder.settings().string(), 0), 0u);
    f().FormDestroy();
    // Settings are still saved at the end although they could not be read, and without a second
    // message.
    EXPECT_EQ(ValueIn(SavedSettings(), "MemDate"), Today());
    EXPECT_EQ(fakes.messages.messages.size(), 1u);
}
