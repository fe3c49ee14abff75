/*
 * Checks how a web page is handed to the desktop: the browser asks for a default application,
 * launches the page with it, and falls back to xdg-open when there is none or no answer comes in
 * time. The fakes record lookups, launches and started programs, and the tests compare those
 * lists. Tests that pass runNow have tasks run on their own thread, while the one without it
 * relies on the browser's own worker. Two tests hold lookups at a gate, a shared future that stays
 * shut until the test sets its promise.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "fixtures/FakeApplications.h"
#include "fixtures/FakeRunner.h"
#include "platform/desktop/DesktopBrowser.h"

namespace {
using Args = std::vector<std::string>;
using Launch = std::pair<std::string, std::string>;
const std::string https = "x-scheme-handler/https", html = "text/html";
}  // namespace

TEST(DesktopBrowser, AsksForWebPagesThenHtmlOnceAndOpensWithTheAnswer) {
    const std::string page = "https://example.org/a";
    const struct Case {
        const char* what;
        std::map<std::string, std::string> defaults;
        std::vector<std::string> asked;
        std::vector<Launch> launched;
        std::vector<Args> started;
    } cases[] = {
        {"https handler", {{https, "web"}, {html, "viewer"}}, {https}, {{"web", page}, {"web", page}}, {}},
        {"html handler only", {{html, "viewer"}}, {https, html}, {{"viewer", page}, {"viewer", page}}, {}},
        {"nothing: the default action", {}, {https, html}, {}, {{"xdg-open", page}, {"xdg-open", page}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeApplications apps;
        apps.defaults = c.defaults;
        FakeRunner runner;
        plat::DesktopBrowser browser(apps, runner, runNow);
        // The round is made twice so that a repeated lookup would show: asked must hold a single
        // pass even when nothing was found, while both pages appear in launched or started.
        browser.findBrowser();
        browser.open(page);
        browser.findBrowser();
        browser.open(page);
        EXPECT_EQ(apps.asked, c.asked);
        EXPECT_EQ(apps.launched, c.launched);
        EXPECT_EQ(runner.started, c.started);
        // The default action goes through start(); run() must stay unused in every case.
        EXPECT_TRUE(runner.ran.empty());
    }
}

// A Linux browser would take "/url " for a file name; the address keeps the room it left.
TEST(DesktopBrowser, TheBrowserGetsTheAddressCutTheDefaultActionAllOfIt) {
    // The address is 20 characters and 280 letters, 300 in all, so the cut to 250 drops the last
    // 50.
    const std::string longPage = "https://example.org/" + std::string(280, 'p');
    FakeApplications apps;
    FakeRunner runner;
    plat::DesktopBrowser none(apps, runner, runNow);
    // Nobody called findBrowser() here, so open() has to do the lookup itself.
    none.open(longPage);
    EXPECT_EQ(runner.started, (std::vector<Args>{{"xdg-open", longPage}}));

    // A new browser is needed for the new default, because the first one keeps its answer of no
    // application.
    apps.defaults[https] = "web";
    plat::DesktopBrowser web(apps, runner, runNow);
    web.open(longPage);
    web.open("https://example.org/short");
    EXPECT_EQ(apps.launched, (std::vector<Launch>{{"web", longPage.substr(0, 250)}, {"web", "https://example.org/short"}}));
    // The two sides of the limit: 250 characters stay whole, 251 lose the last one.
    EXPECT_EQ(plat::browserAddress(std::string(250, 'a')), std::string(250, 'a'));
    EXPECT_EQ(plat::browserAddress(std::string(251, 'a')), std::string(250, 'a'));
}

// A desktop that never answers holds up neither the caller nor, once it answers, the page.
TEST(DesktopBrowser, ADesktopThatDoesNotAnswerHoldsUpOnlyItsWorker) {
    struct Silent : FakeApplications {
        std::promise<void> release;
        std::shared_future<void> gate = release.get_future().share();
        std::atomic<int> launches = 0;
        App defaultFor(const std::string& type) override {
            gate.wait();
            return FakeApplications::defaultFor(type);
        }
        bool launch(const App& app, const std::string& uri) override {
            FakeApplications::launch(app, uri);
            // The count goes up only after the launch is recorded, so once the test reads 2, both
            // entries are in the list.
            return ++launches;
        }
    } apps;
    apps.defaults[https] = "web";
    FakeRunner runner;
    // No runNow here: it would put the lookup's wait on the calling thread, and the time check
    // below is about that thread being free.
    plat::DesktopBrowser browser(apps, runner);
    const auto before = std::chrono::steady_clock::now();
    browser.findBrowser();
    browser.open("https://example.org/a");
    browser.open("https://example.org/b");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    apps.release.set_value();
    while (apps.launches < 2) std::this_thread::yield();
    // Both pages were opened while the gate was shut, so they must have been kept and then
    // launched in the order they came.
    EXPECT_EQ(apps.launched, (std::vector<Launch>{{"web", "https://example.org/a"}, {"web", "https://example.org/b"}}));
}

// A lookup that never answers (GIO opening a FIFO as mimeapps.list) costs each page the bound:
// the page goes to xdg-open, a later page asks again, a few times at most; when xdg-open cannot
// start either, one report per page.
TEST(DesktopBrowser, ALookupPastItsBoundSendsThePageToTheDefaultActionAndALaterPageAsksAgain) {
    struct Stuck : FakeApplications {
        std::promise<void> release;
        std::shared_future<void> gate = release.get_future().share();
        std::atomic<int> asking = 0, answered = 0;
        std::mutex one;
        App defaultFor(const std::string& type) override {
            ++asking;
            gate.wait();
            // Opening the gate wakes all waiting lookups at once, and the base class appends to a
            // plain vector, so they take turns.
            const std::lock_guard lock(one);
            App app = FakeApplications::defaultFor(type);
            ++answered;
            return app;
        }
    } apps;
    apps.defaults[https] = "web";
    FakeRunner runner;
    std::vector<std::string> reports;
    const auto bound = std::chrono::milliseconds(50);
    plat::DesktopBrowser browser(apps, runner, runNow, [&](const std::string& m) { reports.push_back(m); }, bound);
    const auto before = std::chrono::steady_clock::now();
    browser.open("https://example.org/a");
    // The first page waits out the whole bound before xdg-open gets it; the upper limit is loose
    // to allow for a slow machine.
    EXPECT_GE(std::chrono::steady_clock::now() - before, bound);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_EQ(runner.started, (std::vector<Args>{{"xdg-open", "https://example.org/a"}}));
    for (int page = 0; page < 5; ++page) browser.open("https://example.org/b");
    // Six pages have been opened by now, yet the lookups stop at the limit, since none of the
    // earlier ones has ended.
    EXPECT_EQ(apps.asking, plat::DesktopBrowser::MostLookupsWaiting);
    EXPECT_TRUE(reports.empty());

    // The fake matches the whole argument list, so xdg-open fails for page c alone and the pages
    // before it stay without a report.
    runner.failing.insert({"xdg-open", "https://example.org/c"});
    browser.open("https://example.org/c");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("https://example.org/c"), std::string::npos);

    // Once a lookup answers, its browser takes the pages.
    apps.release.set_value();
    // The answer arrives on another thread at no fixed moment, so pages are opened until one is
    // launched, twenty at most.
    for (int page = 0; page < 20 && apps.launched.empty(); ++page) browser.open("https://example.org/d");
    ASSERT_FALSE(apps.launched.empty());
    EXPECT_EQ(apps.launched.back(), (Launch{"web", "https://example.org/d"}));
    // The lookups left to themselves end before the desktop they ask goes.
    const auto bound_ = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (apps.answered < apps.asking && std::chrono::steady_clock::now() < bound_) std::this_thread::yield();
    // Equal counts mean that each lookup begun has got past the gate; the wait above gives up
    // after five seconds, so a stuck one fails here instead of hanging.
    EXPECT_EQ(apps.answered, apps.asking);
}
