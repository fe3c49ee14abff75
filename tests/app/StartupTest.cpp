/*
 * Starts the form on fake platform parts and compares what it then holds and shows with pictures
 * decoded straight from the resources. The Startup tests take the form their fixture has already
 * started and read its back buffer, labels, cursor and resource loaders. BrokenResources gives a
 * form a table holding one undecodable picture, so that each loader's failure, and a start-up cut
 * short, can be watched. The last test starts the form in pairs, without and with pictures decoded
 * ahead, and needs the same settings file and random seed in both starts of a pair.
 */
#include "fixtures/FormFixture.h"

#include <algorithm>

#include "platform/PicturePrefetch.h"

using Startup = FormTest;

TEST_F(Startup, FirstFrameShowsBaseCardZeroAndButtonsInTheirStartState) {
    const plat::Bitmap base = Decoded("Base");
    const plat::Bitmap& back = f().BackBuffer;
    // Away from the card, the buttons and the labels the window picture is the base picture.
    EXPECT_TRUE(SameRect(back, {0, 0, 30, 584}, base, 0, 0));
    EXPECT_TRUE(SameRect(back, {720, 300, 15, 40}, base, 720, 300));
    EXPECT_TRUE(SameRect(back, {36, 48, 340, 500}, Decoded("C000"), 0, 0));
    // One state per button in number order, so entry 0 belongs to ButtonMin. A button added to the
    // range needs its entry here, or the loop reads past the end.
    const int startStates[] = {0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0};
    for (int i = ButtonMin; i <= ButtonMax; ++i) {
        EXPECT_EQ(f().ButtonTable[i].State, startStates[i - ButtonMin]) << i;
        EXPECT_TRUE(ShowsFace(back, i, f().ButtonTable[i].State)) << i;
    }
    // The checks above read the back buffer; the screen is compared only after a paint has copied
    // the buffer there.
    f().FormPaint();
    EXPECT_EQ(Screen(), back);
}

TEST_F(Startup, LabelsAndMemoAreReadyForAWish) {
    EXPECT_EQ(f().LabelNo.caption(), "CARD.000");
    EXPECT_EQ(f().LabelKaisetu.caption(), f().CardText[2]);
    EXPECT_TRUE(f().LabelNo.visible() && f().LabelTittle.visible() && f().LabelKaisetu.visible());
    EXPECT_FALSE(f().LabelCreator.visible());
    // One byte per colour channel, the first number in the lowest byte: 196 + 27392 + 8323072 =
    // 8350660.
    const plat::Color back = 196 + 107 * 256 + 127 * 65536;
    // The element type of a braced list is deduced only when its entries share one type, so each
    // pointer is cast to the common base.
    for (const plat::Control* c : {static_cast<const plat::Control*>(&f().LabelNo), static_cast<const plat::Control*>(&f().LabelTittle),
                                   static_cast<const plat::Control*>(&f().LabelKaisetu), static_cast<const plat::Control*>(&f().LabelCreator),
                                   static_cast<const plat::Control*>(&f().Memo1)})
        EXPECT_EQ(c->color(), back);
    EXPECT_EQ(f().LabelTittle.font().height, 24);
    EXPECT_EQ(f().LabelTittle.font().color, 55u + 30u * 256 + 35u * 65536);
    EXPECT_EQ(f().LabelKaisetu.font().height, 12);
    EXPECT_TRUE(f().LabelKaisetu.wordWrap());
    EXPECT_EQ(f().LabelTittle.alignment(), plat::Alignment::Center);
    EXPECT_TRUE(f().Memo1.visible());
    EXPECT_FALSE(f().Memo1.readOnly());
    EXPECT_EQ(f().Memo1.text(), "");
    EXPECT_EQ(f().Memo1.maxLength(), 380);
    EXPECT_FALSE(f().Memo1.wantReturns());
}

TEST_F(Startup, WindowIsCentredSixPixelsHighWithTheWhiteQuill) {
    // By arithmetic, a 737 by 584 window centred on 1024 by 768 would stand at 143 and 92; a top
    // of 86 is six rows above that.
    EXPECT_EQ(fakes.window.left(), 143);
    EXPECT_EQ(fakes.window.top(), 86);
    EXPECT_EQ(fakes.screen.cursor(), 2);
    // An ASSERT, because the loop below indexes slots up to 8 and would read past a shorter list.
    ASSERT_GE(fakes.screen.installed.size(), 9u);
    const struct { int slot, hotX, hotY; } hotSpots[] = {
        {1, 8, 8}, {2, 0, 0}, {3, 0, 0}, {4, 4, 31}, {5, 4, 31}, {6, 3, 3}, {7, 3, 3}, {8, 15, 15}};
    for (const auto& h : hotSpots) {
        const plat::CursorImage& c = fakes.screen.installed[std::size_t(h.slot)];
        EXPECT_EQ(c.width, 32) << h.slot;
        EXPECT_EQ(c.hotX, h.hotX) << h.slot;
        EXPECT_EQ(c.hotY, h.hotY) << h.slot;
    }
}

TEST_F(Startup, CursorFollowsTheQuillOptions) {
    // Black adds one to either cursor, 2 to 3 and 6 to 7. Down moves the idle cursor on by two, 2
    // to 4, and leaves the pressed one alone.
    const struct { bool black, down; int idle, pressed; } cases[] = {
        {false, false, 2, 6}, {true, false, 3, 7}, {false, true, 4, 6}, {true, true, 5, 7}};
    for (const auto& c : cases) {
        f().FezPenBlack = c.black;
        f().FezPenDown = c.down;
        f().SetPenCursor();
        EXPECT_EQ(fakes.screen.cursor(), c.idle);
        f().SetPenPressedCursor();
        EXPECT_EQ(fakes.screen.cursor(), c.pressed);
    }
}

TEST_F(Startup, ProgramFolderKeepsAPathLongerThan255) {
    // 11 + 300 + 1 = 312 characters, more than a length kept in one byte can count.
    const std::string longFolder = "/home/user/" + std::string(300, 'x') + "/";
    plat::Platform longPath = fakes.platform(plat::ResourceTable::builtIn(), longFolder + "velmoracle");
    // A second form beside the fixture's own. Its platform is declared before it and so outlives
    // it.
    TQuorixFM other(longPath);
    other.FormCreate();
    EXPECT_EQ(other.ProgramDir, longFolder);
    EXPECT_EQ(f().ProgramDir, folder.dir.string() + "/");
}

TEST_F(Startup, DestroyStopsTheSoundAndLetsGoOfThePictures) {
    f().PlaySoundIndex(1);
    // Read after the sound was started, so that a stop made by the play itself is not taken for
    // one made by FormDestroy.
    const int stops = fakes.sound.stops;
    f().FormDestroy();
    EXPECT_TRUE(f().Closing);
    EXPECT_GT(fakes.sound.stops, stops);
    EXPECT_TRUE(f().BackBuffer.empty());
    EXPECT_TRUE(f().CardImages[1].empty());
    EXPECT_EQ(f().CardText.count(), 0);
}

TEST_F(Startup, ResourceNamesAreFoundWhateverTheirCase) {
    plat::Bitmap a, b;
    EXPECT_TRUE(f().LoadJpgResource("base", a));
    EXPECT_TRUE(f().LoadJpgResource("BaSe", b));
    EXPECT_EQ(a.width(), 737);
    // Two spellings must give the same pixels, not merely two pictures of the same size.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(f().LoadJpgResource("hc005", a));
    EXPECT_EQ(a.width(), 340);
}

TEST_F(Startup, MaskComesBackAsPureBlackAndWhite) {
    plat::Bitmap mask;
    ASSERT_TRUE(f().LoadBmpResourceCopy("BaseMsk", mask));
    ASSERT_EQ(mask.width(), 737);
    ASSERT_EQ(mask.height(), 584);
    int black = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            const plat::Color c = mask.pixel(x, y);
            // The ASSERT ends the test at the first grey pixel instead of reporting each of up to
            // 737 * 584 = 430408.
            ASSERT_TRUE(c == 0 || c == 0xFFFFFF) << x << "," << y;
            black += c == 0;
        }
    // An all-white mask would pass the loop above, so some black is asked for as well.
    EXPECT_GT(black, 0);
    EXPECT_EQ(mask.pixel(0, 0), 0u);  // a rounded corner
}

TEST_F(Startup, CardTextHasItsSeventyTwoLines) {
    EXPECT_EQ(f().CardText.count(), 72);
    std::string reading;
    f().GetCardReading(0, reading);
    EXPECT_EQ(reading, f().CardText[2]);
    // The lines are numbered 0 to 71, so 72 is the first index past the end; it must raise and not
    // give an empty line.
    EXPECT_THROW(f().CardText[72], plat::EStringListError);
}

// A program whose resources are broken in the ways that can happen.
class BrokenResources : public ::testing::Test {
protected:
    static constexpr std::uint8_t Garbage[] = {0xFF, 0xD8, 0x00, 0x11, 0x22};
    // Members are built in this order and destroyed in reverse: the form needs the platform, which
    // is made from the table. Keep the table first and the form last.
    plat::ResourceTable table{{{"JPG", "C000", Garbage}}};
    plat::fake::FakePlatform fakes;
    plat::Platform platform = fakes.platform(table);
    TQuorixFM form{platform};
};

TEST_F(BrokenResources, UndecodablePictureGivesAnEmptyBitmap) {
    // Starts with a size, so that an empty bitmap afterwards shows the failed load cleared it.
    plat::Bitmap b(5, 5);
    // The entry is found in spite of the lower-case name, so this is the decoding that fails. That
    // returns false, while a name not in the table raises.
    EXPECT_FALSE(form.LoadJpgResource("c000", b));
    EXPECT_TRUE(b.empty());
}

TEST_F(BrokenResources, MissingPictureOrSoundRaises) {
    plat::Bitmap b;
    EXPECT_THROW(form.LoadJpgResource("Base", b), plat::EResNotFound);
    EXPECT_THROW(form.LoadBmpResourceCopy("Star", b), plat::EResNotFound);
    EXPECT_THROW(form.LoadWaveResource("A01", 1), plat::EResNotFound);
    // A missing card text is no error: the list stays empty.
    plat::StringList text;
    EXPECT_FALSE(form.LoadTextResource("CardT", text));
    EXPECT_EQ(text.count(), 0);
}

TEST_F(BrokenResources, StartUpStopsAtTheMissingResource) {
    // Moved away first, so that the position checked below cannot be one left from before.
    fakes.window.setPosition(5, 7);
    EXPECT_THROW(form.FormCreate(), plat::EResNotFound);
    // It stopped at the sounds, before the centring; the window still opens centred.
    EXPECT_EQ(fakes.window.left(), 143);
    EXPECT_EQ(fakes.window.top(), 86);
}

TEST_F(Startup, AMissingMascotOrQuestPictureEndsStartUpThere) {
    // Each row tells how far loading came. Without MASCOT the mascot, button and star pictures are
    // all still empty; without QUEST the first two are there and the star is not.
    const struct { const char* name; bool mascotLoaded, starLoaded; } cases[] = {
        {"MASCOT", false, false},
        {"QUEST", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::ResourceTable table = Without("JPG", c.name);
        plat::Platform broken = fakes.platform(table);
        // The fixture's form goes before another is built on the same fakes. The local form below
        // then hides the member of that name until the end of the round.
        form.reset();
        TQuorixFM form(broken);
        EXPECT_THROW(form.FormCreate(), plat::EResNotFound);
        EXPECT_FALSE(form.BackBuffer.empty());
        EXPECT_EQ(form.MascotImage.empty(), !c.mascotLoaded);
        EXPECT_EQ(form.ButtonImage.empty(), !c.mascotLoaded);
        EXPECT_EQ(form.StarImage.empty(), !c.starLoaded);
        // A complete start-up leaves the memo open for typing; one that raised has not come that
        // far.
        EXPECT_TRUE(form.Memo1.readOnly());
    }
}

// The pictures the program decodes ahead are the ones the form would have loaded itself,
// the shown face among them once the settings have said which card it is.
TEST_F(Startup, PicturesDecodedAheadAreTheFormsOwn) {
    f().MarkCardUnseen(0, true);
    f().MarkCardSeen(4, false);
    std::string seen;
    // The form writes the seen cards itself, so the settings below hold them in the form it reads
    // back.
    f().SeenCardsToString(seen);
    const std::string resumedOnCard4 = "Fate=0\r\nResumeOk=1\r\nCardNum=4\r\nCardOK=" + seen + "\r\n";
    std::set<std::string> faces;
    for (const std::string& settings : {std::string("Fate=0\r\n"), resumedOnCard4}) {
        // Each start reads the same file (the form before saves its own at its end) and draws
        // the same numbers.
        auto start = [&](plat::Platform& on) {
            form.reset();
            PutSettings("[Quorix.ini]\r\n" + settings);
            fakes.random.gen.seed(12345);
            CreateOn(on);
        };
        start(platform);
        // Returns copies, because the next start destroys the form these pictures belong to.
        auto pictures = [this] {
            return std::vector<plat::Bitmap>{f().BackBuffer, f().MascotImage, f().ButtonImage, f().NamiImage,
                                             f().QuestImage, f().CardImages[BackSlot], f().CardImages[FaceSlot],
                                             Screen()};
        };
        const std::vector<plat::Bitmap> own = pictures();
        const RegionRects outline = f().WindowRegion.Handle();
        // The name of the face picture on show, gathered to prove at the end that the two settings
        // led to different faces.
        const std::string face = f().CardPictureName(f().ShownCardNumber(f().CurrentCard), FaceSlot);
        faces.insert(face);
        plat::PicturePrefetch prefetch(plat::ResourceTable::builtIn(), StartUpPictures);
        // A copy of the platform, so that the fixture's own stays without prefetched pictures and
        // the next round's first start decodes for itself.
        plat::Platform ahead = platform;
        ahead.prefetched = &prefetch;
        start(ahead);
        const std::vector<plat::Bitmap> taken = pictures();
        for (std::size_t i = 0; i < own.size(); ++i) EXPECT_TRUE(taken[i] == own[i]) << settings << " " << i;
        EXPECT_EQ(f().WindowRegion.Handle(), outline);
        EXPECT_EQ(prefetch.waiting(), 0u) << "every picture read ahead was taken";
        form.reset();  // before the platform it was made on
    }
    EXPECT_EQ(faces.size(), 2u) << "two starts, two faces";
}
