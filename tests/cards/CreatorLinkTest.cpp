/*
 * These tests press the form's home page button and check which program is asked to open which
 * address. The form runs on the real DesktopBrowser, while the fakes beneath it record the
 * applications launched and the commands started, so nothing is really opened. A test names a
 * browser with Associate, creates the form, may replace the page in its card text, and then calls
 * OpenPage.
 */
#include "fixtures/FormFixture.h"

#include <chrono>
#include <set>

#include "fixtures/FakeApplications.h"
#include "fixtures/FakeRunner.h"
#include "platform/desktop/DesktopBrowser.h"

namespace {

using Args = std::vector<std::string>;
using Launch = std::pair<std::string, std::string>;

// A sorted set, so two listings compare equal whatever order the directory is read in.
std::set<std::string> Listing(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// The form on the real desktop browser, whose applications and programs are fakes.
class CreatorLink : public FormTest {
protected:
    // The browser works on these two fakes and the platform points at the browser, so the order of
    // declaration matters.
    FakeApplications apps;
    FakeRunner runner;
    plat::DesktopBrowser browser{apps, runner, runNow};
    plat::Platform onDesktop = fakes.platform(plat::ResourceTable::builtIn(), folder.program(), {.browser = &browser});

    void Associate() { apps.defaults["x-scheme-handler/https"] = "web"; }

    // The introduction card's page, as the card text would give it.
    void SetPage(const std::string& url) {
        // Rebuilds the whole list with one line replaced. Call it after the form is created,
        // because start-up loads the card text.
        plat::StringList text;
        for (int i = 0; i < f().CardText.count(); ++i) text.add(i == WebPageLine ? url : f().CardText[i]);
        f().CardText = text;
    }

    void OpenPage() {
        PressButton(HomePageButton);
        StepUntilIdle();
    }
};

TEST_F(CreatorLink, PageOpensWithTheBrowserTheDesktopNames) {
    const std::string site = "https://example.org/";
    // 300 characters in total, longer than both limits: an associated browser gets the first 250,
    // xdg-open the first 255.
    const std::string longPage = site + std::string(300 - site.size(), 'p');
    const struct Case {
        const char* what;
        bool associated;
        std::string page;
        std::vector<Launch> launched;
        std::vector<Args> started;
    } cases[] = {
        {"associated browser", true, site + "a", {{"web", site + "a"}, {"web", site + "a"}}, {}},
        {"no browser: the default action", false, site + "a", {}, {{"xdg-open", site + "a"}, {"xdg-open", site + "a"}}},
        {"long address to the browser", true, longPage,
         {{"web", longPage.substr(0, 250)}, {"web", longPage.substr(0, 250)}}, {}},
        {"long address to the default action", false, longPage, {},
         {{"xdg-open", longPage.substr(0, 255)}, {"xdg-open", longPage.substr(0, 255)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in place, so the records start empty for each case while the fixture's browser
        // still refers to the same objects.
        apps = FakeApplications();
        runner = FakeRunner();
        if (c.associated) Associate();
        plat::DesktopBrowser fresh{apps, runner, runNow};  // asks once in its life
        plat::Platform freshDesktop{fakes.window,   fakes.screen, fakes.clock,     fakes.random,
                                    fakes.sound,    fakes.messages, fresh,       fakes.wallpaper,
                                    plat::ResourceTable::builtIn(), folder.program()};
        CreateOn(freshDesktop);
        SetPage(c.page);
        // Opened twice because the desktop's answer is remembered: the second press must lead to
        // the same program and address as the first.
        OpenPage();
        OpenPage();
        EXPECT_EQ(apps.launched, c.launched);
        EXPECT_EQ(runner.started, c.started);
        form.reset();  // before the platform it was made on
    }
}

// A start and a rest do not ask the desktop, the page button does, once.
TEST_F(CreatorLink, TheDesktopIsAskedOnlyWhenThePageIsWanted) {
    Associate();
    CreateOn(onDesktop);
    // Thirty idle steps stand for a program at rest; neither they nor start-up may have asked for
    // the handler.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_TRUE(apps.asked.empty());
    SetPage("https://example.org/a");
    OpenPage();
    OpenPage();
    EXPECT_EQ(apps.asked, std::vector<std::string>{"x-scheme-handler/https"});
    EXPECT_EQ(apps.launched, (std::vector<Launch>{{"web", "https://example.org/a"}, {"web", "https://example.org/a"}}));
}

TEST_F(CreatorLink, AHtmlFileOfTheUserIsLeftAlone) {
    Associate();
    const std::filesystem::path mine = folder.dir / "z.html";
    std::ofstream(mine, std::ios::binary) << "my own page\r\n";
    // Dated an hour back so that a rewrite would show, even with the same contents or on a file
    // system with coarse times.
    std::filesystem::last_write_time(mine, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back from the file, since the file system may round the time that was set.
    const auto written = std::filesystem::last_write_time(mine);
    const std::set<std::string> before = Listing(folder.dir);

    CreateOn(onDesktop);
    OpenPage();

    EXPECT_EQ(apps.launched.size(), 1u);
    // Opening the page must leave no helper file behind, so the folder's names are compared as
    // well as the user's own file.
    EXPECT_EQ(Listing(folder.dir), before);
    std::ifstream in(mine, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "my own page\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(mine), written);
}
