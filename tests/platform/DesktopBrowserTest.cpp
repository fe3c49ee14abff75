/*
 * Checks how a default browser is found through xdg-mime and desktop entries, and how it is then
 * started with an address. Each test builds a FakeDesktop, whose temporary folder holds the
 * entries and whose runner supplies the query answers and notes the commands. findBrowser may only
 * run queries, which land in ran, while launch and shellOpen may only start programs, which land
 * in started. The tests compare both lists, so an extra or missing command fails as surely as a
 * wrong one.
 */
#include <gtest/gtest.h>

#include <map>

#include "FakeRunner.h"
#include "TempFolder.h"
#include "platform/DesktopBrowser.h"
#include "platform/ExecLine.h"

namespace {

using Args = std::vector<std::string>;

const Args httpsQuery = {"xdg-mime", "query", "default", "x-scheme-handler/https"};
const Args htmlQuery = {"xdg-mime", "query", "default", "text/html"};

// A desktop whose association answers come from the fake runner and whose entries live in
// a data folder of its own.
struct FakeDesktop {
    FakeDesktop() {
        // Both data roots lie inside the temporary folder, so entries installed on the real
        // machine cannot change a result. XDG_DATA_HOME stays unset, which makes home/.local/share
        // the user's folder.
        env["HOME"] = t / "home";
        env["XDG_DATA_DIRS"] = t / "sys";
        env["LANG"] = "ja_JP.UTF-8";
    }
    void entry(const std::string& rel, const std::string& body) {
        t.write(rel, "[Desktop Entry]\nType=Application\nName=Web\n" + body);
    }
    plat::DesktopBrowser browser() {
        // The lambda reads env through this, so the FakeDesktop must outlive the browser made
        // here. An unset variable reads as an empty string.
        return plat::DesktopBrowser(runner, [this](const std::string& n) { return env.contains(n) ? env[n] : ""; });
    }

    TempFolder t;
    FakeRunner runner;
    std::map<std::string, std::string> env;
};

}  // namespace

TEST(DesktopBrowser, AsksForWebPagesThenHtmlAndKeepsTheEntrysCommand) {
    struct Case {
        const char* what;
        std::string https, html;
        bool httpsOk;
        Args expected;
        std::vector<Args> asked;
    };
    // The html query is asked only when the https one leads to no usable entry. In the first row
    // org-x-web.desktop is found as org/x-web.desktop, a dash standing for the folder separator,
    // and html is never asked. In the second gone.desktop has no file, so html.desktop supplies
    // the command, and its Exec line without a field code gets the address appended.
    const Case cases[] = {
        {"https handler", "org-x-web.desktop\n", "html.desktop\n", true, {"web", "--new", "@"}, {httpsQuery}},
        {"https names no entry", "gone.desktop\n", "html.desktop\n", true, {"html-viewer", "@"}, {httpsQuery, htmlQuery}},
        {"https query fails", "org-x-web.desktop\n", "html.desktop\n", false, {"html-viewer", "@"}, {httpsQuery, htmlQuery}},
        {"hidden entry", "hidden.desktop\n", "", true, {}, {httpsQuery, htmlQuery}},
        {"not an application", "link.desktop", "", true, {}, {httpsQuery, htmlQuery}},
        {"invalid Exec line", "broken.desktop", "", true, {}, {httpsQuery, htmlQuery}},
        {"nothing associated", "", "", true, {}, {httpsQuery, htmlQuery}},
    };
    for (const Case& c : cases) {
        FakeDesktop d;
        d.entry("sys/applications/org/x-web.desktop", "Exec=web --new %u\n");
        d.entry("home/.local/share/applications/html.desktop", "Exec=html-viewer\n");
        d.entry("sys/applications/hidden.desktop", "Exec=hidden %u\nHidden=true\n");
        d.entry("sys/applications/broken.desktop", "Exec=broken \"%u\n");
        // Written directly because entry() would put Type=Application in front.
        d.t.write("sys/applications/link.desktop", "[Desktop Entry]\nType=Link\nExec=link %u\n");
        // In the failing row the output still names a good entry, so the test shows that the exit
        // status counts and not just the text.
        d.runner.answer(httpsQuery, c.https, c.httpsOk);
        d.runner.answer(htmlQuery, c.html);
        const plat::BrowserCommand command = d.browser().findBrowser();
        // The "@" stands in for an address and shows where the command would place it. An empty
        // command means that no browser was found.
        EXPECT_EQ(command.empty() ? Args{} : plat::commandWithUrl(command, "@"), c.expected) << c.what;
        EXPECT_EQ(d.runner.ran, c.asked) << c.what;
        EXPECT_TRUE(d.runner.started.empty()) << c.what;
    }
}

TEST(DesktopBrowser, LaunchCutsTheAddressAndPassesNoUrlSwitch) {
    const std::string base = "https://example.org/";
    struct Case { std::size_t length, passed; };
    // The base is 20 characters long, so length 251 adds 231 letters and must lose exactly the
    // last one. Length 250 is the longest that passes whole.
    for (const Case c : {Case{40, 40}, Case{250, 250}, Case{251, 250}, Case{255, 250}, Case{400, 250}}) {
        FakeDesktop d;
        const std::string url = base + std::string(c.length - base.size(), 'p');
        // The number after the arguments is the index of the one that takes the address. Index 1
        // fills the empty argument before --new, and -1 appends the address at the end.
        d.browser().launch({{"web", "", "--new"}, 1, 0}, url);
        d.browser().launch({{"web", "--new"}, -1, 0}, url);
        const std::string cut = url.substr(0, c.passed);
        EXPECT_EQ(d.runner.started, (std::vector<Args>{{"web", cut, "--new"}, {"web", "--new", cut}})) << c.length;
        EXPECT_TRUE(d.runner.ran.empty());
    }
}

TEST(DesktopBrowser, DefaultActionIsXdgOpenWithTheWholeAddress) {
    FakeDesktop d;
    // At 320 characters this is longer than the 250 that launch passes to a found browser, yet the
    // default action must receive all of it.
    const std::string url = "https://example.org/" + std::string(300, 'q');
    d.browser().shellOpen(url);
    d.browser().launch({}, "https://example.org/a");
    EXPECT_EQ(d.runner.started, (std::vector<Args>{{"xdg-open", url}, {"xdg-open", "https://example.org/a"}}));
}

TEST(DesktopBrowser, LookupLeavesTheUsersFilesAlone) {
    FakeDesktop d;
    d.entry("sys/applications/web.desktop", "Exec=web %u\n");
    d.runner.answer(httpsQuery, "web.desktop\n");
    const std::string program = d.t / "program";
    const std::string mine = d.t.write("program/z.html", "IniName of my own\r\n");
    // Moving the time back an hour makes a rewrite visible even if it stores the same text or the
    // file system keeps coarse times.
    std::filesystem::last_write_time(mine, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto before = std::filesystem::last_write_time(mine);

    const std::filesystem::path cwd = std::filesystem::current_path();
    // A file created under a relative name during the lookup would land in this folder. The old
    // working folder is restored before the checks, because it belongs to the whole test process.
    std::filesystem::current_path(program);
    const plat::BrowserCommand command = d.browser().findBrowser();
    std::filesystem::current_path(cwd);

    EXPECT_EQ(plat::commandWithUrl(command, "@"), (Args{"web", "@"}));
    EXPECT_EQ(TempFolder::read(mine), "IniName of my own\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(mine), before);
    // The one entry is z.html itself, so the lookup has left no new file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program), {}), 1);
}
