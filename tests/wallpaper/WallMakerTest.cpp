/*
 * Drives the wallpaper click from the menu to the desktop's answer. The fixture builds the form on
 * a platform whose wallpaper service only takes notes. On a click the form saves a bitmap and
 * hands its path to that service, which reads the file back at once so that the tests can compare
 * pixels. A good run, a failed save and a late answer are each followed by a look at the messages
 * and the cursor the form leaves behind.
 */
#include "fixtures/FormFixture.h"

#include "platform/ui/Guard.h"
#include "platform/formats/LittleEndian.h"
#include "support/MySysU.h"

namespace {

// Notes what the desktop would see at the moment it is asked.
struct NotingWallpaper : plat::Wallpaper {
    explicit NotingWallpaper(const plat::fake::FakeScreen& s) : screen(s) {}
    void setWallpaper(const std::string& path, std::function<void(bool)> done) override {
        set.push_back(path);
        cursors.push_back(screen.cursor());
        // Read here and not after the click, so the test proves the file was complete before the
        // desktop was told of it. A missing file leaves the vector empty.
        std::ifstream in(path, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), {});
        if (answers)
            done(true);
        else
            pending = std::move(done);
    }
    const plat::fake::FakeScreen& screen;
    bool answers = true;  // false: the answer waits in pending
    // Holds the form's callback while answers is false; the test calls it to play the desktop's
    // reply.
    std::function<void(bool)> pending;
    std::vector<std::string> set;
    std::vector<int> cursors;
    std::vector<std::uint8_t> file;
};

}  // namespace

class WallMaker : public FormTest {
protected:
    NotingWallpaper wallpaper{fakes.screen};
    // Declared after wallpaper, because members are built in order and this one keeps a pointer to
    // it.
    plat::Platform noting = fakes.platform(plat::ResourceTable::builtIn(), folder.program(), {.wallpaper = &wallpaper});

    void SetUp() override {
        PutSettings("[Quorix.ini]\r\nFate=0\r\nCardOK=lllllllll\r\n");
        fakes.screen.w = 800;
        fakes.screen.h = 600;
        CreateOn(noting);
    }

    void MakeWallpaper() {
        Press(420, 100, plat::MouseButton::Right);
        // Throws away the popup sound of the right click, so a test that asks next hears just the
        // sounds of the menu click. The repaint list is emptied for the same reason.
        Sounds();
        fakes.window.invalidated.clear();
        plat::guarded(fakes.messages, [this] { f().WallMakeClick.click(); });
    }

    // The wallpaper pixel that shows the window picture's pixel (x, y) on an 800 x 600 screen.
    static plat::Color Shown(const plat::Bitmap& wall, int x, int y) { return wall.pixel(194 + x, 7 + y - 12); }
    plat::Color Mascot(int x, int y) { return f().MascotImage.pixel(x, y); }
};

TEST_F(WallMaker, PanelWithoutMascotAndGaugeIsSavedAndSetEachTime) {
    const struct Case { const char* what; std::string folder; } cases[] = {
        {"the program's folder", folder.dir.string() + "/"},
        {"a data folder yet to be made", (folder.dir / "data/velmoracle/").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f().Locations.wallpaperFolder = c.folder;
        const plat::Bitmap frame = f().BackBuffer, back = f().CardImages[BackSlot];
        // The second run must overwrite the first file and give the same picture, which fails if
        // the first run left the frame or the card back changed.
        for (int run = 1; run <= 2; ++run) {
            MakeWallpaper();
            const std::string path = c.folder + "Wall2006.bmp";
            ASSERT_EQ(wallpaper.set.back(), path);
            EXPECT_EQ(wallpaper.cursors.back(), CursorBusy);
            EXPECT_TRUE(fakes.messages.messages.empty());
            EXPECT_EQ(Sounds(), std::vector<int>{SoundClick});

            const std::vector<std::uint8_t>& file = wallpaper.file;
            // Rows of 800 pixels take 2400 bytes, already a multiple of four, so there is no
            // padding: 1440054 bytes with the headers.
            ASSERT_EQ(file.size(), 54u + 800u * 3u * 600u);
            EXPECT_EQ(plat::u16(file, 28), 24u) << "bits per pixel";
            plat::Bitmap wall;
            ASSERT_TRUE(plat::readBmp(file, wall));
            ASSERT_EQ(wall.width(), 800);
            ASSERT_EQ(wall.height(), 600);
            EXPECT_EQ(Shown(wall, 100, 300), frame.pixel(100, 300));
            // Cel 10, counted from zero, in a strip of cels MascotW wide. Subtracting MascotX and
            // MascotY turns the window position into one inside the cel.
            EXPECT_EQ(Shown(wall, 395, 200), Mascot((3 * 3 + 1) * MascotW + 395 - MascotX, 200 - MascotY))
                << "the blank cel in the mascot's place";
            EXPECT_EQ(Shown(wall, 405, 130), Mascot(GaugeSrcX + 405 - GaugeX, GaugeSrcY + 130 - GaugeY))
                << "the empty gauge";

            // The window was repainted whole and shows the mascot still; the frame is as it was.
            EXPECT_EQ(fakes.window.invalidated.front(), (plat::Rect{0, 0, WindowW, WindowH}));
            EXPECT_EQ(Screen().pixel(395, 200), frame.pixel(395, 200));
            EXPECT_TRUE(f().BackBuffer == frame);
            EXPECT_TRUE(f().CardImages[BackSlot] == back);
            EXPECT_EQ(fakes.screen.current, CursorPen);
        }
        EXPECT_EQ(wallpaper.set.size(), 2u);
        wallpaper.set.clear();
    }
}

TEST_F(WallMaker, FailedSaveIsShownAndLeavesWhatASuccessfulRunLeaves) {
    // A plain file stands where a folder is needed, so the folder below it can't be made and the
    // save has to fail.
    std::ofstream(folder.dir / "plain-file") << "x";
    f().Locations.wallpaperFolder = (folder.dir / "plain-file/wall/").string();
    const plat::Bitmap frame = f().BackBuffer, back = f().CardImages[BackSlot];
    MakeWallpaper();
    ASSERT_EQ(fakes.messages.messages.size(), 1u);
    EXPECT_NE(fakes.messages.messages[0].find("Wall2006.bmp"), std::string::npos) << fakes.messages.messages[0];
    // After a failed save the desktop must not be asked at all.
    EXPECT_TRUE(wallpaper.set.empty());
    EXPECT_EQ(Sounds(), std::vector<int>{SoundClick});
    EXPECT_TRUE(f().BackBuffer == frame);
    EXPECT_TRUE(f().CardImages[BackSlot] == back);
    EXPECT_EQ(fakes.screen.current, CursorPen);
    // The menu and the animation go on.
    Step();
    Press(420, 100, plat::MouseButton::Right);
    EXPECT_EQ(Sounds(), std::vector<int>{SoundPopup});
}

// The desktop answers beside the window: until then the busy cursor shows and the window goes
// on; a refusal or no answer in time is one message naming the file.
TEST_F(WallMaker, TheDesktopsAnswerComesLaterAndARefusalIsOneMessage) {
    f().Locations.wallpaperFolder = folder.dir.string() + "/";
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken);
        fakes.messages.messages.clear();
        // Keeps the callback in pending, so the click returns with the question still open.
        wallpaper.answers = false;
        MakeWallpaper();
        ASSERT_TRUE(wallpaper.pending);
        EXPECT_EQ(fakes.screen.current, CursorBusy);
        for (int i = 0; i < 10; ++i) Step();
        EXPECT_TRUE(fakes.messages.messages.empty());
        // Empties pending before the call, so the check in the next pass can only be met by a new
        // request.
        std::exchange(wallpaper.pending, nullptr)(taken);
        EXPECT_EQ(fakes.screen.current, CursorPen);
        if (taken) {
            EXPECT_TRUE(fakes.messages.messages.empty());
        } else {
            ASSERT_EQ(fakes.messages.messages.size(), 1u);
            EXPECT_EQ(fakes.messages.messages[0], "壁紙を設定できませんでした。\n" + folder.dir.string() + "/Wall2006.bmp");
        }
    }
}
