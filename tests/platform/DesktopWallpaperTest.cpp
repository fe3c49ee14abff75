/*
 * Checks which commands set the wallpaper on each desktop, judged by XDG_CURRENT_DESKTOP. For most
 * desktops the current setting is read first and decides between two spellings of the same path,
 * so that a repeated call still changes the stored value. Each table row scripts the answers of
 * the tools and lists the complete sequence of commands expected. Further tests cover making paths
 * absolute, quoting them for gsettings and encoding them as file addresses.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "FakeRunner.h"
#include "platform/DesktopWallpaper.h"

namespace {

using Args = std::vector<std::string>;

const std::string bmp = "/home/u/Velmoracle/Wall2006.bmp";
// The extra "/./" names the same file but makes a different string. The tests expect it when the
// setting already holds the plain spelling, since writing an equal string would leave the setting
// as it was.
const std::string other = "/home/u/Velmoracle/./Wall2006.bmp";
const std::string uri = "file:///home/u/Velmoracle/Wall2006.bmp";
const std::string otherUri = "file:///home/u/Velmoracle/./Wall2006.bmp";
const std::string gnome = "org.gnome.desktop.background";

Args get(const std::string& schema, const std::string& key) { return {"gsettings", "get", schema, key}; }
// gsettings parses its value as GVariant text, hence the single quotes inside the argument. No
// shell is involved that would strip them.
Args set(const std::string& schema, const std::string& key, const std::string& v) {
    return {"gsettings", "set", schema, key, "'" + v + "'"};
}
Args xfGet(const std::string& p) { return {"xfconf-query", "-c", "xfce4-desktop", "-p", p}; }
// Unlike gsettings, xfconf-query takes the path bare, without quotes of its own.
Args xfSet(const std::string& p, const std::string& v) { return {"xfconf-query", "-c", "xfce4-desktop", "-p", p, "-s", v}; }
const Args xfList = {"xfconf-query", "-c", "xfce4-desktop", "-l"};
const std::string mon0 = "/backdrop/screen0/monitorHDMI-1/workspace0/last-image";
const std::string mon1 = "/backdrop/screen0/monitoreDP-1/workspace0/last-image";

// A scripted reply to one exact argument list. With ok false the command fails.
struct Answer { Args args; std::string output; bool ok = true; };

// expected holds the commands in order, and ok is the result that setWallpaper must return.
struct Case {
    const char* what;
    std::string desktop;
    std::vector<Answer> answers;
    std::vector<Args> expected;
    bool ok = true;
};

// On Plasma the choice between the spellings happens inside the script, once for each desktop it
// loops over. That is why the Plasma row expects a single command and no query before it.
std::string plasmaScript(const std::string& plain, const std::string& alt) {
    return "string:var plain = '" + plain + "', other = '" + alt + "';\n"
           "var all = desktops();\n"
           "for (var i = 0; i < all.length; i++) {\n"
           "    var d = all[i];\n"
           "    d.wallpaperPlugin = 'org.kde.image';\n"
           "    d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
           "    d.writeConfig('Image', d.readConfig('Image') == plain ? other : plain);\n"
           "}\n";
}

}  // namespace

TEST(DesktopWallpaper, EachDesktopGetsItsOwnSettingAsAnArgumentList) {
    const std::string elsewhere = "'file:///usr/share/backgrounds/default.png'\n";
    // The plain spelling is written unless it is already set, and then the other one is.
    // Successive GNOME runs therefore go plain, other, plain. Each setting is decided by its own
    // reading: in the Unity row the light picture holds the plain address and gets the other,
    // while the failed dark query leads to the plain one. A refused dark picture still counts as
    // success, but a refused light one makes the result false, though the dark one is still tried.
    const Case cases[] = {
        {"GNOME, first run", "GNOME",
         {{get(gnome, "picture-uri"), elsewhere}, {get(gnome, "picture-uri-dark"), elsewhere}},
         {get(gnome, "picture-uri"), set(gnome, "picture-uri", uri),
          get(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", uri)}},
        {"Ubuntu, second run: the other spelling", "ubuntu:GNOME",
         {{get(gnome, "picture-uri"), "'" + uri + "'\n"}, {get(gnome, "picture-uri-dark"), "'" + uri + "'\n"}},
         {get(gnome, "picture-uri"), set(gnome, "picture-uri", otherUri),
          get(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", otherUri)}},
        {"Budgie, third run: back to the plain one", "Budgie:GNOME",
         {{get(gnome, "picture-uri"), "'" + otherUri + "'\n"}, {get(gnome, "picture-uri-dark"), "'" + otherUri + "'\n"}},
         {get(gnome, "picture-uri"), set(gnome, "picture-uri", uri),
          get(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", uri)}},
        {"Unity without a dark picture", "Unity:Unity7:ubuntu",
         {{get(gnome, "picture-uri"), "'" + uri + "'\n"}, {get(gnome, "picture-uri-dark"), "", false},
          {set(gnome, "picture-uri-dark", uri), "", false}},
         {get(gnome, "picture-uri"), set(gnome, "picture-uri", otherUri),
          get(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", uri)}},
        {"GNOME refuses", "gnome",
         {{get(gnome, "picture-uri"), elsewhere}, {set(gnome, "picture-uri", uri), "", false}},
         {get(gnome, "picture-uri"), set(gnome, "picture-uri", uri),
          get(gnome, "picture-uri-dark"), set(gnome, "picture-uri-dark", uri)}, false},
        {"Cinnamon", "X-Cinnamon",
         {{get("org.cinnamon.desktop.background", "picture-uri"), "'" + uri + "'\n"}},
         {get("org.cinnamon.desktop.background", "picture-uri"),
          set("org.cinnamon.desktop.background", "picture-uri", otherUri)}},
        {"MATE takes a path", "MATE",
         {{get("org.mate.background", "picture-filename"), "'/usr/share/backgrounds/mate.png'\n"}},
         {get("org.mate.background", "picture-filename"), set("org.mate.background", "picture-filename", bmp)}},
        {"XFCE, every monitor", "XFCE",
         {{xfList, "/backdrop/screen0/monitorHDMI-1/workspace0/color-style\n" + mon0 + "\n" + mon1 + "\n"
                   "/backdrop/screen0/monitoreDP-1/workspace0/last-image-style\n"},
          {xfGet(mon0), "/usr/share/backgrounds/xfce/xfce-verticals.png\n"}, {xfGet(mon1), bmp + "\n"}},
         {xfList, xfGet(mon0), xfSet(mon0, bmp), xfGet(mon1), xfSet(mon1, other)}},
        {"XFCE without backdrops", "XFCE", {{xfList, "/last-image-style\n"}}, {xfList}, false},
        {"XFCE, one monitor refuses", "XFCE",
         {{xfList, mon0 + "\n" + mon1 + "\n"}, {xfSet(mon0, bmp), "", false}},
         {xfList, xfGet(mon0), xfSet(mon0, bmp), xfGet(mon1), xfSet(mon1, bmp)}, false},
        {"Plasma", "KDE", {},
         {{"dbus-send", "--session", "--dest=org.kde.plasmashell", "--type=method_call", "--print-reply",
           "/PlasmaShell", "org.kde.PlasmaShell.evaluateScript", plasmaScript(uri, otherUri)}}},
        {"bare X session", "", {}, {{"feh", "--bg-center", bmp}}},
        {"unknown desktop", "LXDE", {{{"feh", "--bg-center", bmp}, "", false}}, {{"feh", "--bg-center", bmp}}, false},
    };
    // For XFCE only listed properties ending in /last-image below a backdrop are used, so
    // color-style and last-image-style are passed over. Each monitor is read and written by
    // itself: mon0 shows a foreign picture and gets the plain path, mon1 already has it and gets
    // the other. One refusal makes the result false but does not stop the next monitor, and a list
    // without backdrops fails with nothing written.
    for (const Case& c : cases) {
        FakeRunner runner;
        // Commands without a scripted answer succeed with empty output, so a row needs to list
        // only the replies that matter to it. An empty current value leads to the plain spelling.
        runner.otherwise = {true, ""};
        for (const Answer& a : c.answers) runner.answer(a.args, a.output, a.ok);
        const std::map<std::string, std::string> env = {{"XDG_CURRENT_DESKTOP", c.desktop}};
        plat::DesktopWallpaper wallpaper(runner, [&](const std::string& n) { return env.contains(n) ? env.at(n) : ""; });
        EXPECT_EQ(wallpaper.setWallpaper(bmp), c.ok) << c.what;
        EXPECT_EQ(runner.ran, c.expected) << c.what;
        // Every command has to go through run, because the result of setWallpaper depends on how
        // the commands end.
        EXPECT_TRUE(runner.started.empty()) << c.what;
    }
}

TEST(DesktopWallpaper, PathsAreMadeAbsoluteAndQuotedForEachTool) {
    FakeRunner runner;
    runner.otherwise = {true, ""};
    // gsettings prints a string holding a single quote between double quotes.
    runner.answer(get("org.mate.background", "picture-filename"), "\"/home/u/it's\\\\here/Wall2006.bmp\"\n");
    const auto mate = [](const std::string& n) { return n == "XDG_CURRENT_DESKTOP" ? std::string("MATE") : ""; };
    // The path is normalized before it is compared: "/./x/../" collapses, which gives the value
    // the scripted answer holds once its double quotes and doubled backslash are undone. The two
    // are equal, so the other spelling has to be chosen.
    EXPECT_TRUE(plat::DesktopWallpaper(runner, mate).setWallpaper("/home/u/it's\\here/./x/../Wall2006.bmp"));
    // Inside the single quotes an apostrophe becomes \' and a backslash is doubled. The "/./"
    // before the file name is the other spelling and not a leftover of the input path.
    EXPECT_EQ(runner.ran.back(), set("org.mate.background", "picture-filename", "/home/u/it\\'s\\\\here/./Wall2006.bmp"));

    const std::string cwd = std::filesystem::current_path().string();
    // The runner is shared with the first half, so its list is emptied before the whole of it is
    // compared.
    runner.ran.clear();
    plat::DesktopWallpaper(runner, [](const std::string&) { return std::string(); }).setWallpaper("Wall2006.bmp");
    EXPECT_EQ(runner.ran, (std::vector<Args>{{"feh", "--bg-center", cwd + "/Wall2006.bmp"}}));
}

TEST(DesktopWallpaper, FileUriEncodesEverythingButUnreservedCharacters) {
    // Encoding works on the UTF-8 bytes, so one character can give several escapes: 壁 becomes
    // %E5%A3%81. Slashes stay as separators, and a percent sign in the name turns into %25 so that
    // it cannot be read as an escape.
    EXPECT_EQ(plat::fileUri("/home/u/My Pictures/壁紙#1%?'\".bmp"),
              "file:///home/u/My%20Pictures/%E5%A3%81%E7%B4%99%231%25%3F%27%22.bmp");
    EXPECT_EQ(plat::fileUri("/a-b_c.~d/E9"), "file:///a-b_c.~d/E9");
}
