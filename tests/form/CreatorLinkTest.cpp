/*
 * Checks how the home page button gets a page opened on a desktop. The fixture builds a form on a
 * DesktopBrowser whose programs go to a fake runner, which lists the queries in `ran` and the
 * launched programs in `started`. A test prepares the desktop's answer, makes the form, sets the
 * page address and presses the button, then compares both lists. The second query is expected just
 * when the first gave no browser.
 */
#include "FormFixture.h"

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "../platform/FakeRunner.h"
#include "platform/DesktopBrowser.h"

namespace {

using Args = std::vector<std::string>;
const Args httpsQuery = {"xdg-mime", "query", "default", "x-scheme-handler/https"};
const Args htmlQuery = {"xdg-mime", "query", "default", "text/html"};

// Names of the folder's direct entries; a set, because directory iteration has no fixed order.
std::set<std::string> Listing(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// The form on the real desktop browser, whose programs are a fake runner's and whose
// desktop entries lie in a data folder of the test's own.
class CreatorLink : public FormTest {
protected:
    // The order of these members matters: the browser is built on the runner and the environment,
    // and the platform on the browser.
    FakeRunner runner;
    // Both variables point into the test's folder, so that the machine's own desktop entries do
    // not sway the result.
    std::map<std::string, std::string> env{{"HOME", (folder.dir / "home").string()},
                                           {"XDG_DATA_DIRS", (folder.dir / "data").string()}};
    // A variable missing from the map reads as empty; asking contains() first keeps the lookup
    // from adding it.
    plat::DesktopBrowser browser{runner, [this](const std::string& n) { return env.contains(n) ? env[n] : ""; }};
    plat::Platform onDesktop = fakes.platform(plat::ResourceTable::builtIn(), folder.program(), {.browser = &browser});

    // Two halves that need each other: the runner's answer names the entry, and the file says how
    // to start it, with %u standing for the address.
    void Associate() {
        std::filesystem::create_directories(folder.dir / "data/applications");
        std::ofstream(folder.dir / "data/applications/web.desktop")
            << "[Desktop Entry]\nType=Application\nName=Web\nExec=web --new %u\n";
        runner.answer(httpsQuery, "web.desktop\n");
    }

    // The introduction card's page, as the card text would give it.
    void SetPage(const std::string& url) {
        // Works on the current form's text, so it has to come after the form is made.
        plat::StringList text;
        for (int i = 0; i < f().CardText.count(); ++i) text.add(i == WebPageLine ? url : f().CardText[i]);
        f().CardText = text;
    }

    // Runs the animation out, so that a second call finds the form ready for a press.
    void OpenPage() {
        PressButton(HomePageButton);
        StepUntilIdle();
    }
};

TEST_F(CreatorLink, PageOpensWithTheBrowserTheDesktopNames) {
    const std::string site = "https://example.org/";
    const std::string longPage = site + std::string(300 - site.size(), 'p');
    // An address of 300 characters is cut to 250 for a browser from a desktop entry and to 255 for
    // xdg-open.
    const struct Case {
        const char* what;
        bool associated;
        std::string page;
        std::vector<Args> asked;
        Args started;
    } cases[] = {
        {"associated browser", true, site + "a", {httpsQuery}, {"web", "--new", site + "a"}},
        {"no browser: the default action", false, site + "a", {httpsQuery, htmlQuery}, {"xdg-open", site + "a"}},
        {"long address to the browser", true, longPage, {httpsQuery}, {"web", "--new", longPage.substr(0, 250)}},
        {"long address to the default action", false, longPage, {httpsQuery, htmlQuery},
         {"xdg-open", longPage.substr(0, 255)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigned in place, as the browser refers to this very object. It drops the answers and
        // lists of the case before.
        runner = FakeRunner();
        // Without this the entry of an earlier case would still be there for the cases without a
        // browser.
        std::filesystem::remove_all(folder.dir / "data");
        if (c.associated) Associate();
        CreateOn(onDesktop);
        SetPage(c.page);
        OpenPage();
        OpenPage();
        EXPECT_EQ(runner.started, (std::vector<Args>{c.started, c.started}));
        // Two presses start two programs but ask once, so the answer is kept between presses.
        EXPECT_EQ(runner.ran, c.asked) << "asked once";
    }
}

// Asking the desktop starts child processes: a start and a rest do not ask, the page button does.
TEST_F(CreatorLink, TheDesktopIsAskedOnlyWhenThePageIsWanted) {
    Associate();
    CreateOn(onDesktop);
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_TRUE(runner.ran.empty());
    SetPage("https://example.org/a");
    OpenPage();
    EXPECT_EQ(runner.ran, std::vector<Args>{httpsQuery});
    EXPECT_EQ(runner.started, (std::vector<Args>{{"web", "--new", "https://example.org/a"}}));
}

// The desktop's answer can take long; the window opens without it, and the first press on the
// page waits for it rather than taking the default action too early.
TEST_F(CreatorLink, StartUpDoesNotWaitForTheDesktopsAnswer) {
    // Holds run() back until the promise is kept, then answers as the fake does. The flag is
    // atomic because another thread watches it.
    struct SlowRunner : FakeRunner {
        std::promise<void> answerNow;
        std::shared_future<void> gate = answerNow.get_future().share();
        std::atomic<bool> asked = false;
        Result run(const Args& args) override {
            asked = true;
            gate.wait();
            return FakeRunner::run(args);
        }
    } slow;
    slow.answer(httpsQuery, "web.desktop\n");
    std::filesystem::create_directories(folder.dir / "data/applications");
    std::ofstream(folder.dir / "data/applications/web.desktop")
        << "[Desktop Entry]\nType=Application\nName=Web\nExec=web %u\n";
    plat::DesktopBrowser slowBrowser{slow, [this](const std::string& n) { return env.contains(n) ? env[n] : ""; }};
    plat::Platform slowDesktop =
        fakes.platform(plat::ResourceTable::builtIn(), folder.program(), {.browser = &slowBrowser});

    // The gate is still shut, so a form that waited for the answer here would never be finished.
    CreateOn(slowDesktop);
    EXPECT_TRUE(slow.started.empty());
    // The press below may block in run(), so another thread has to open the gate, and it does so
    // after the question was asked.
    std::thread answer([&slow] {
        while (!slow.asked) std::this_thread::yield();
        slow.answerNow.set_value();
    });
    SetPage("https://example.org/a");
    OpenPage();
    answer.join();
    EXPECT_EQ(slow.started, (std::vector<Args>{{"web", "https://example.org/a"}}));
    form.reset();  // before the platform it was made on
}

TEST_F(CreatorLink, AHtmlFileOfTheUserIsLeftAlone) {
    Associate();
    const std::filesystem::path mine = folder.dir / "z.html";
    std::ofstream(mine, std::ios::binary) << "my own page\r\n";
    // An hour in the past, so that rewriting the file would show in its time even if the content
    // stayed the same.
    std::filesystem::last_write_time(mine, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back from the file, as the file system may round the time it was given.
    const auto written = std::filesystem::last_write_time(mine);
    const std::set<std::string> before = Listing(folder.dir);

    CreateOn(onDesktop);
    OpenPage();

    EXPECT_EQ(runner.started.size(), 1u);
    // Neither the start nor the press may leave a new file in the folder.
    EXPECT_EQ(Listing(folder.dir), before);
    std::ifstream in(mine, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "my own page\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(mine), written);
}
