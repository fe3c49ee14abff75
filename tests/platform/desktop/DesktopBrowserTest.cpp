/*
 * Checks how DesktopBrowser picks a program for a web page and hands it the address.
 * FakeApplications answers which application handles a type and notes each launch, and FakeRunner
 * notes the commands started when no application is found. Most tests pass runNow as the
 * scheduler, so results can be checked right after each call. The last one leaves the scheduler
 * out and blocks the lookup, to show that callers do not wait for it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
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
    // asked holds the types looked up, in order; launched and started hold what two calls of open
    // lead to. In each case one of those two lists stays empty.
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
        // The search and the opening are done twice, yet each type may appear only once in asked.
        // The answer is therefore kept, and so is the finding that there is none.
        browser.findBrowser();
        browser.open(page);
        browser.findBrowser();
        browser.open(page);
        EXPECT_EQ(apps.asked, c.asked);
        EXPECT_EQ(apps.launched, c.launched);
        EXPECT_EQ(runner.started, c.started);
        EXPECT_TRUE(runner.ran.empty());
    }
}

// A Linux browser would take "/url " for a file name; the address keeps the room it left.
TEST(DesktopBrowser, TheBrowserGetsTheAddressCutTheDefaultActionAllOfIt) {
    // The address has 20 + 280 = 300 characters, 50 more than a browser is given.
    const std::string longPage = "https://example.org/" + std::string(280, 'p');
    FakeApplications apps;
    FakeRunner runner;
    plat::DesktopBrowser none(apps, runner, runNow);
    // open works without an earlier findBrowser.
    none.open(longPage);
    EXPECT_EQ(runner.started, (std::vector<Args>{{"xdg-open", longPage}}));

    apps.defaults[https] = "web";
    // A new object is needed here, because the first one keeps its answer that there is no
    // browser.
    plat::DesktopBrowser web(apps, runner, runNow);
    web.open(longPage);
    web.open("https://example.org/short");
    EXPECT_EQ(apps.launched, (std::vector<Launch>{{"web", longPage.substr(0, 250)}, {"web", "https://example.org/short"}}));
    // 250 characters pass unchanged and the 251st is the first to be cut.
    EXPECT_EQ(plat::browserAddress(std::string(250, 'a')), std::string(250, 'a'));
    EXPECT_EQ(plat::browserAddress(std::string(251, 'a')), std::string(250, 'a'));
}

// A desktop that never answers holds up neither the caller nor, once it answers, the page.
TEST(DesktopBrowser, ADesktopThatDoesNotAnswerHoldsUpOnlyItsWorker) {
    // Holds each lookup at a gate until the test opens it. A shared_future is used because it can
    // be waited on more than once.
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
            // Counted after the base class has noted the launch, so a count of 2 means that both
            // entries are in the list when the test reads it.
            return ++launches;
        }
    } apps;
    apps.defaults[https] = "web";
    FakeRunner runner;
    plat::DesktopBrowser browser(apps, runner);
    const auto before = std::chrono::steady_clock::now();
    // None of these calls may wait at the gate; the pages are queued behind the lookup and must
    // come out in the order they were opened.
    browser.findBrowser();
    browser.open("https://example.org/a");
    browser.open("https://example.org/b");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    apps.release.set_value();
    while (apps.launches < 2) std::this_thread::yield();
    EXPECT_EQ(apps.launched, (std::vector<Launch>{{"web", "https://example.org/a"}, {"web", "https://example.org/b"}}));
}
