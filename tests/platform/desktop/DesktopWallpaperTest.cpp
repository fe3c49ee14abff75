/*
 * Checks which command or setting DesktopWallpaper uses on each desktop, how it prepares the path,
 * and how the answer comes back. FakeSettings and FakeRunner note the calls, and the tests compare
 * them with lists written in the same form. set works directly and returns the result, while
 * setWallpaper delivers it later through a post function, within a time limit. The desktop is
 * chosen from XDG_CURRENT_DESKTOP, read through a function passed in, so the real environment
 * plays no part.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "fixtures/FakeRunner.h"
#include "platform/desktop/DesktopWallpaper.h"

namespace {

using Args = std::vector<std::string>;

const std::string bmp = "/home/u/Velmoracle/Wall2006.bmp";
// The extra "./" names the same file with a different string. When a store already holds one
// spelling the other is written, so the value changes even though the path does not. A desktop
// that reacts to a changed value then loads the new picture.
const std::string other = "/home/u/Velmoracle/./Wall2006.bmp";
const std::string uri = "file:///home/u/Velmoracle/Wall2006.bmp";
const std::string otherUri = "file:///home/u/Velmoracle/./Wall2006.bmp";
const std::string gnome = "org.gnome.desktop.background";

// Settings stores that note every call and answer from a table; a key they do not know
// exists, holds nothing and takes any value.
struct FakeSettings : plat::DesktopSettings {
    std::map<Args, std::string> values;
    // Calls listed here are noted like the others but report failure.
    std::set<Args> failing;
    std::vector<Args> calls;

    // Looks up the whole call, arguments included, so a case can give each key its own value. An
    // unknown call gives an empty string.
    std::string answer(const Args& call) {
        calls.push_back(call);
        const auto it = values.find(call);
        return it == values.end() ? std::string() : it->second;
    }
    bool works(const Args& call) {
        calls.push_back(call);
        return !failing.contains(call);
    }
    bool hasGsetting(const std::string& s, const std::string& k) override { return works({"has", s, k}); }
    std::string gsetting(const std::string& s, const std::string& k) override { return answer({"get", s, k}); }
    bool setGsetting(const std::string& s, const std::string& k, const std::string& v) override {
        return works({"set", s, k, v});
    }
    // The list is kept as one text with a property on each line, as a command would print it; an
    // empty answer gives no properties.
    std::vector<std::string> xfconfProperties(const std::string& channel) override {
        std::vector<std::string> props;
        std::istringstream lines(answer({"xfconf-list", channel}));
        for (std::string line; std::getline(lines, line);) props.push_back(line);
        return props;
    }
    std::string xfconf(const std::string& c, const std::string& p) override { return answer({"xfconf-get", c, p}); }
    bool setXfconf(const std::string& c, const std::string& p, const std::string& v) override {
        return works({"xfconf-set", c, p, v});
    }
    bool evaluatePlasmaScript(const std::string& script) override { return works({"plasma", script}); }
};

// These helpers build the same argument lists that FakeSettings notes, so a case can use one both
// as a key for its answers and as an expected call.
Args has(const std::string& schema, const std::string& key) { return {"has", schema, key}; }
Args get(const std::string& schema, const std::string& key) { return {"get", schema, key}; }
Args set(const std::string& schema, const std::string& key, const std::string& v) { return {"set", schema, key, v}; }
Args xfGet(const std::string& p) { return {"xfconf-get", "xfce4-desktop", p}; }
Args xfSet(const std::string& p, const std::string& v) { return {"xfconf-set", "xfce4-desktop", p, v}; }
const Args xfList = {"xfconf-list", "xfce4-desktop"};
const std::string mon0 = "/backdrop/screen0/monitorHDMI-1/workspace0/last-image";
const std::string mon1 = "/backdrop/screen0/monitoreDP-1/workspace0/last-image";

// An empty output is not stored, so an entry with ok false serves only to make its call fail.
struct Answer { Args args; std::string output; bool ok = true; };  // ok false: the call fails

// One desktop's run: the value of XDG_CURRENT_DESKTOP, the prepared answers, the exact calls
// expected in order, and the result of set.
struct Case {
    const char* what;
    std::string desktop;
    std::vector<Answer> answers;
    std::vector<Args> expected;
    bool ok = true;
};

}  // namespace

// The calls are compared as whole lists, so an extra read, a missing check or a changed order
// fails the case. Reads count too: the GNOME cases expect the light picture to be read and the
// dark one not.
TEST(DesktopWallpaper, EachDesktopGetsItsOwnSetting) {
    const std::string elsewhere = "file:///usr/share/backgrounds/default.png";
    const Args feh = {"feh", "--bg-center", bmp};
    // On GNOME the light picture decides the spelling and the dark one gets the same. With light
    // at uri and dark at otherUri, both become otherUri. A missing dark key does no harm, a
    // missing light key ends the attempt at once, and a refused light key gives false although the
    // dark one is still written. XFCE decides for each monitor: mon1 already holds bmp and gets
    // other, while mon0 gets bmp. One refusal there makes the result false but does not stop the
    // rest. Plasma gets both spellings in one script, since nothing is read beforehand.
    const Case cases[] = {
        {"GNOME, first run", "GNOME",
         {{get(gnome, "picture-uri"), elsewhere}, {get(gnome, "picture-uri-dark"), elsewhere}},
         {has(gnome, "picture-uri"), get(gnome, "picture-uri"), set(gnome, "picture-uri", uri),
          has(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", uri)}},
        {"Ubuntu, second run: the other spelling", "ubuntu:GNOME",
         {{get(gnome, "picture-uri"), uri}, {get(gnome, "picture-uri-dark"), uri}},
         {has(gnome, "picture-uri"), get(gnome, "picture-uri"), set(gnome, "picture-uri", otherUri),
          has(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", otherUri)}},
        {"Budgie, third run: back to the plain one", "Budgie:GNOME",
         {{get(gnome, "picture-uri"), otherUri}, {get(gnome, "picture-uri-dark"), otherUri}},
         {has(gnome, "picture-uri"), get(gnome, "picture-uri"), set(gnome, "picture-uri", uri),
          has(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", uri)}},
        {"GNOME, the dark picture a run behind: it follows the light one", "GNOME",
         {{get(gnome, "picture-uri"), uri}, {get(gnome, "picture-uri-dark"), otherUri}},
         {has(gnome, "picture-uri"), get(gnome, "picture-uri"), set(gnome, "picture-uri", otherUri),
          has(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", otherUri)}},
        {"Unity without a dark picture", "Unity:Unity7:ubuntu",
         {{get(gnome, "picture-uri"), uri}, {has(gnome, "picture-uri-dark"), "", false}},
         {has(gnome, "picture-uri"), get(gnome, "picture-uri"), set(gnome, "picture-uri", otherUri),
          has(gnome, "picture-uri-dark")}},
        {"GNOME without its schema", "GNOME",
         {{has(gnome, "picture-uri"), "", false}, {has(gnome, "picture-uri-dark"), "", false}},
         {has(gnome, "picture-uri")}, false},
        {"GNOME refuses", "gnome",
         {{get(gnome, "picture-uri"), elsewhere}, {set(gnome, "picture-uri", uri), "", false}},
         {has(gnome, "picture-uri"), get(gnome, "picture-uri"), set(gnome, "picture-uri", uri),
          has(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", uri)}, false},
        {"Cinnamon", "X-Cinnamon",
         {{get("org.cinnamon.desktop.background", "picture-uri"), uri}},
         {has("org.cinnamon.desktop.background", "picture-uri"), get("org.cinnamon.desktop.background", "picture-uri"),
          set("org.cinnamon.desktop.background", "picture-uri", otherUri)}},
        {"MATE takes a path", "MATE",
         {{get("org.mate.background", "picture-filename"), "/usr/share/backgrounds/mate.png"}},
         {has("org.mate.background", "picture-filename"), get("org.mate.background", "picture-filename"),
          set("org.mate.background", "picture-filename", bmp)}},
        {"XFCE, every monitor", "XFCE",
         {{xfList, "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n" + mon0 + "\n" + mon1 + "\n"
                   "/backdrop/screen0/monitoreDP-1/workspace0/last-image-style\n"},
          {xfGet(mon0), "/usr/share/backgrounds/xfce/xfce-verticals.png"}, {xfGet(mon1), bmp}},
         {xfList, xfGet(mon0), xfSet(mon0, bmp), xfGet(mon1), xfSet(mon1, other)}},
        {"XFCE without backdrops", "XFCE", {{xfList, "/last-image-style\n"}}, {xfList}, false},
        {"XFCE, one monitor refuses", "XFCE",
         {{xfList, mon0 + "\n" + mon1 + "\n"}, {xfSet(mon0, bmp), "", false}},
         {xfList, xfGet(mon0), xfSet(mon0, bmp), xfGet(mon1), xfSet(mon1, bmp)}, false},
        {"Plasma", "KDE", {}, {{"plasma", plat::plasmaWallpaperScript(uri, otherUri)}}},
        {"bare X session", "", {}, {feh}},
        {"unknown desktop", "LXDE", {{feh, "", false}}, {feh}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeRunner runner;
        FakeSettings settings;
        for (const Answer& a : c.answers) {
            if (!a.output.empty()) settings.values[a.args] = a.output;
            // The feh command goes through the runner and the other calls through the settings, so
            // a failure has to be planted in the matching fake.
            if (!a.ok) (a.args == feh ? runner.failing : settings.failing).insert(a.args);
        }
        const std::map<std::string, std::string> env = {{"XDG_CURRENT_DESKTOP", c.desktop}};
        // The post function is empty, because set returns its result directly and posts nothing in
        // this test.
        plat::DesktopWallpaper wallpaper(settings, runner, {}, std::chrono::seconds(1),
                                         [&](const std::string& n) { return env.contains(n) ? env.at(n) : ""; });
        EXPECT_EQ(wallpaper.set(bmp), c.ok);
        // Joining the lists loses the order between the two fakes, which does not matter here:
        // each case expects calls from one of them only.
        settings.calls.insert(settings.calls.end(), runner.ran.begin(), runner.ran.end());
        EXPECT_EQ(settings.calls, c.expected);
        EXPECT_TRUE(runner.started.empty());
    }
}

TEST(DesktopWallpaper, PathsAreMadeAbsoluteAndNormal) {
    FakeRunner runner;
    FakeSettings settings;
    // MATE stores a plain path, so the result of the clean-up can be seen without URI encoding.
    const auto mate = [](const std::string& n) { return n == "XDG_CURRENT_DESKTOP" ? std::string("MATE") : ""; };
    // "./" and "x/.." drop out, while the apostrophe and the backslash, a single one in the
    // string, stay as they are without quoting.
    EXPECT_TRUE(plat::DesktopWallpaper(settings, runner, {}, std::chrono::seconds(1), mate)
                    .set("/home/u/it's\\here/./x/../Wall2006.bmp"));
    EXPECT_EQ(settings.calls.back(), set("org.mate.background", "picture-filename", "/home/u/it's\\here/Wall2006.bmp"));

    // A relative name is completed with the current folder. With no desktop named, the path goes
    // to feh as an argument of its own.
    const std::string cwd = std::filesystem::current_path().string();
    plat::DesktopWallpaper(settings, runner, {}, std::chrono::seconds(1), [](const std::string&) { return std::string(); })
        .set("Wall2006.bmp");
    EXPECT_EQ(runner.ran, (std::vector<Args>{{"feh", "--bg-center", cwd + "/Wall2006.bmp"}}));
}

// The answer comes back through the post, once: the desktop's own when it answers in time,
// false when it does not answer or the call fails.
TEST(DesktopWallpaper, TheAnswerComesOnceWithinTheBound) {
    // A runner whose command hangs until the test releases it. It then succeeds, and done is set
    // last, once the call has been noted.
    struct Stuck : FakeRunner {
        std::promise<void> release;
        std::shared_future<void> gate = release.get_future().share();
        std::atomic<bool> done = false;
        bool run(const Args& args) override {
            gate.wait();
            const bool ok = FakeRunner::run(args);
            done = true;
            return ok;
        }
    };
    FakeSettings settings;
    const auto bare = [](const std::string&) { return std::string(); };
    std::mutex m;
    std::condition_variable posted;
    std::vector<bool> answers;
    // Runs the task under the lock and then wakes the waiting test. note is called from such a
    // task, so answers changes only while m is held.
    const plat::Schedule post = [&](plat::Task t) {
        const std::lock_guard lock(m);
        t();
        posted.notify_all();
    };
    // Returns false after 20 seconds, so a missing answer fails the test instead of hanging it.
    // Answers that arrived before the wait began count as well.
    const auto waitForAnswers = [&](std::size_t n) {
        std::unique_lock lock(m);
        return posted.wait_for(lock, std::chrono::seconds(20), [&] { return answers.size() >= n; });
    };
    const auto note = [&](bool ok) { answers.push_back(ok); };

    FakeRunner quick;
    plat::DesktopWallpaper answering(settings, quick, post, std::chrono::seconds(10), bare);
    answering.setWallpaper(bmp, note);
    // The first answer is awaited before the failure is planted, so the first call cannot run into
    // it.
    ASSERT_TRUE(waitForAnswers(1));
    quick.failing.insert({"feh", "--bg-center", bmp});
    answering.setWallpaper(bmp, note);
    ASSERT_TRUE(waitForAnswers(2));

    Stuck stuck;
    // The limit of 200 milliseconds passes while the command still hangs at its gate, so the third
    // answer has to be false.
    plat::DesktopWallpaper silent(settings, stuck, post, std::chrono::milliseconds(200), bare);
    const auto started = std::chrono::steady_clock::now();
    silent.setWallpaper(bmp, note);
    ASSERT_TRUE(waitForAnswers(3));
    // The false must not come before the limit, or a slow desktop would be given up too early.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    // Lets the hung command finish; until then its thread stays in gate.wait. The command now
    // succeeds, but its caller has already been told false.
    stuck.release.set_value();
    while (!stuck.done) std::this_thread::yield();
    const std::lock_guard lock(m);
    // Three answers for three calls: the late success must not add a fourth or replace the false.
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
}

// Characters beyond ASCII are encoded byte by byte from their UTF-8 form, so 壁 becomes %E5%A3%81.
// The percent sign becomes %25, as it would otherwise read as the start of an escape, and the
// slashes stay because they separate the folders.
TEST(DesktopWallpaper, FileUriEncodesEverythingButUnreservedCharacters) {
    EXPECT_EQ(plat::fileUri("/home/u/My Pictures/壁紙#1%?'\".bmp"),
              "file:///home/u/My%20Pictures/%E5%A3%81%E7%B4%99%231%25%3F%27%22.bmp");
    // Letters, digits and - . _ ~ pass through unchanged.
    EXPECT_EQ(plat::fileUri("/a-b_c.~d/E9"), "file:///a-b_c.~d/E9");
}
