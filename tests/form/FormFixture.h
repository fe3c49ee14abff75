#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/MainUnit.h"
#include "platform/ShiftJis.h"
#include "support/Fakes.h"

// A program folder of its own, removed afterwards.
struct ProgramFolder {
    std::filesystem::path dir;
    ProgramFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmoracle-form-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        dir = pattern;
    }
    ~ProgramFolder() { std::filesystem::remove_all(dir); }
    std::string program() const { return (dir / "velmoracle").string(); }
    std::filesystem::path settings() const { return dir / "Quorix.ini"; }
};

// A form created on the fake platform with the program's own resources, in a folder of its
// own whose settings give the daily fate 0 (a first start would draw it).
class FormTest : public ::testing::Test {
protected:
    ProgramFolder folder;
    plat::fake::FakePlatform fakes;
    plat::Platform platform = fakes.platform(plat::ResourceTable::builtIn(), folder.program());
    std::unique_ptr<TQuorixFM> form;

    void SetUp() override {
        PutSettings("[Quorix.ini]\r\nFate=0\r\n");
        Create();
    }

    void PutSettings(const std::string& text) { std::ofstream(folder.settings(), std::ios::binary) << text; }
    std::string SavedSettings() const {
        std::ifstream in(folder.settings(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    void Create() { CreateOn(platform); }
    void CreateOn(plat::Platform& on) {
        form.reset();  // the window's handlers go with the old form
        form = std::make_unique<TQuorixFM>(on);
        form->FormCreate();
        Step();  // the first tick plays the opening voice
        fakes.sound.played.clear();
        fakes.sound.events.clear();
    }

    TQuorixFM& f() { return *form; }

    // One timer event 55 ms after the last step.
    void Step() {
        fakes.clock.tick += StepPeriod;
        f().Timer1.fire();
    }
    void StepUntilIdle(int limit = 40) {
        for (int i = 0; i < limit && f().AnimStep != 0; ++i) Step();
    }

    // Presses and releases on the window, as its peer delivers them.
    void Press(int x, int y, plat::MouseButton b = plat::MouseButton::Left, plat::ShiftState s = 0) {
        fakes.window.onMouseDown(b, s, x, y);
    }
    void Release(int x, int y, plat::MouseButton b = plat::MouseButton::Left) {
        fakes.window.onMouseUp(b, 0, x, y);
    }
    void Click(int x, int y) {
        Press(x, y);
        Release(x, y);
    }
    void PressButton(int index) { Press(f().ButtonTable[index].X + 2, f().ButtonTable[index].Y + 2); }
    void ClickButton(int index) {
        PressButton(index);
        Release(f().ButtonTable[index].X + 2, f().ButtonTable[index].Y + 2);
    }

    // Presses the random button with the generator set to draw the card.
    void DrawRandom(int card) {
        fakes.random.ints = {1, card - 1};
        PressButton(RandomButton);
    }

    // The user types a wish (UTF-8 here, Shift-JIS inside).
    void Type(const std::string& utf8) {
        const std::string sjis = plat::utf8ToSjis(utf8);
        f().Memo1.userEdited(sjis, int(sjis.size()));
    }

    // Sound table indices played since the last call, in order.
    std::vector<int> Sounds() {
        std::vector<int> result;
        for (const auto* data : fakes.sound.played)
            for (int i = 1; i <= SoundCount; ++i)
                if (f().Sounds[std::size_t(i)].data() == data) {
                    result.push_back(i);
                    break;
                }
        fakes.sound.played.clear();
        return result;
    }

    std::string Utf8(const std::string& sjis) { return plat::sjisToUtf8(sjis); }

    const plat::Bitmap& Screen() { return fakes.window.canvas(); }

    // The program's own resources with one taken out.
    static plat::ResourceTable Without(const std::string& type, const std::string& name) {
        std::vector<plat::ResourceEntry> entries;
        for (const plat::ResourceEntry& e : plat::ResourceTable::builtIn().entries())
            if (!(e.type == type && e.name == name)) entries.push_back(e);
        return plat::ResourceTable(std::move(entries));
    }

    static plat::Bitmap Decoded(const std::string& name) {
        plat::Bitmap b;
        plat::decodeJpeg(plat::ResourceTable::builtIn().open("JPG", name), b);
        return b;
    }

    // The face of a button row in a state, as the button picture holds it.
    bool ShowsFace(const plat::Bitmap& picture, int index, int state) {
        const ButtonRecord& b = f().ButtonTable[index];
        return SameRect(picture, {b.X, b.Y, b.Width, b.Height}, f().ButtonImage, b.SrcX + b.Width * state, b.SrcY);
    }

    static bool SameRect(const plat::Bitmap& a, plat::Rect ra, const plat::Bitmap& b, int bx, int by) {
        for (int y = 0; y < ra.h; ++y)
            for (int x = 0; x < ra.w; ++x)
                if (a.pixel(ra.x + x, ra.y + y) != b.pixel(bx + x, by + y)) return false;
        return true;
    }

    // Every card seen, so that any card shows its face.
    void SeeAll() {
        f().MarkCardSeen(0, true);
        f().CountSeenCards();
    }
};
