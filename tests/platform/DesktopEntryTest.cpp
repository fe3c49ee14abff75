/*
 * Checks the steps that lead from a desktop file id to its values: listing the data folders,
 * finding the file in them, parsing its main group and choosing a localized value. Files are
 * written to a temporary folder where the disk matters. The environment and the locale are passed
 * in as plain values, so the machine's own settings play no part.
 */
#include <gtest/gtest.h>

#include <map>

#include "TempFolder.h"
#include "platform/DesktopEntry.h"

TEST(DesktopEntry, ReadsTheMainGroupWithItsEscapes) {
    TempFolder t;
    // The text mixes CRLF and LF line ends and puts spaces around one equals sign, none of which
    // may reach the values. Of the two Exec lines the first wins.
    const std::string path = t.write("web.desktop",
                                     "# a comment\r\n"
                                     "[Desktop Entry]\r\n"
                                     "Type = Application\r\n"
                                     "Name=Web\n"
                                     "Name[ja]=ウェブ\n"
                                     "Exec=br\\s\"a\\\\\\\\b\" --t=\\t %u\n"
                                     "Exec=second ignored\n"
                                     "\n"
                                     "[Desktop Action new-window]\n"
                                     "Icon=not-this\n");
    const std::optional<plat::DesktopEntry> e = plat::readDesktopEntry(path);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->path, path);
    EXPECT_EQ(e->value("Type"), "Application");
    // The file holds four backslashes between a and b, and reading halves them to two. Those two
    // are left for the quoting rules of the Exec line, a separate step. Likewise \s has become a
    // space and \t a tab.
    EXPECT_EQ(e->value("Exec"), "br \"a\\\\b\" --t=\t %u");
    // Icon appears only in the action group, so the main group must answer with an empty string.
    EXPECT_EQ(e->value("Icon"), "");
    EXPECT_EQ(e->localized("Name", "ja_JP.UTF-8"), "ウェブ");

    EXPECT_FALSE(plat::readDesktopEntry(t / "missing.desktop"));
    // A readable file without a [Desktop Entry] group counts as no entry, just like a missing one.
    EXPECT_FALSE(plat::readDesktopEntry(t.write("other.desktop", "[Other]\nExec=x\n")));
}

TEST(DesktopEntry, LocalizedValueFollowsTheMatchingOrder) {
    const plat::DesktopEntry e{"", {{"Name", "plain"}, {"Name[sr]", "sr"}, {"Name[sr_YU]", "sr_YU"},
                                    {"Name[sr@Latn]", "sr@Latn"}, {"Name[sr_YU@Latn]", "sr_YU@Latn"},
                                    {"Name[de]", "de"}}};
    // The encoding is dropped, then the order is language_COUNTRY@modifier, language_COUNTRY,
    // language@modifier, language and the plain key. For sr_CS@Latn neither key with the country
    // exists, so sr@Latn is taken before sr.
    const std::map<std::string, std::string> cases = {
        {"sr_YU.UTF-8@Latn", "sr_YU@Latn"}, {"sr_YU", "sr_YU"}, {"sr_CS@Latn", "sr@Latn"},
        {"sr_CS", "sr"},  {"de_AT.UTF-8", "de"}, {"fr_FR.UTF-8", "plain"}, {"C.UTF-8", "plain"}, {"", "plain"}};
    for (const auto& [locale, expected] : cases) EXPECT_EQ(e.localized("Name", locale), expected) << locale;
}

TEST(DesktopEntry, DataFoldersFromTheEnvironment) {
    using Env = std::map<std::string, std::string>;
    struct Case { Env env; std::vector<std::string> expected; };
    // Relative and empty paths are skipped and a trailing slash is removed, so "/a:relative::/b/"
    // gives /a and /b. A relative XDG_DATA_HOME falls back to the folder under HOME, and without
    // HOME there is no user folder at all.
    const Case cases[] = {
        {{{"HOME", "/home/u"}}, {"/home/u/.local/share", "/usr/local/share", "/usr/share"}},
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d/"}, {"XDG_DATA_DIRS", "/a:relative::/b/"}}, {"/d", "/a", "/b"}},
        {{{"HOME", "/home/u"}, {"XDG_DATA_HOME", "rel"}}, {"/home/u/.local/share", "/usr/local/share", "/usr/share"}},
        {{}, {"/usr/local/share", "/usr/share"}},
    };
    for (const Case& c : cases) {
        const auto env = [&](const std::string& n) { return c.env.contains(n) ? c.env.at(n) : ""; };
        EXPECT_EQ(plat::dataDirs(env), c.expected);
    }
}

TEST(DesktopEntry, FindsAnIdInTheFirstFolderThatHasIt) {
    TempFolder t;
    const std::string home = t / "home", sys = t / "sys";
    t.write("home/applications/shared.desktop", "[Desktop Entry]\n");
    t.write("sys/applications/shared.desktop", "[Desktop Entry]\n");
    t.write("sys/applications/org/example-web.desktop", "[Desktop Entry]\n");
    // A dash in an id can be a folder separator or part of a name. Here kde4-org-x-y.desktop needs
    // both readings: the first and last dashes are separators, the middle one belongs to org-x.
    t.write("sys/applications/kde4/org-x/y.desktop", "[Desktop Entry]\n");
    t.write("sys/applications/plain.desktop/keep", "a folder, not an entry");
    // The order is the precedence: both folders hold shared.desktop, and the one under home must
    // win.
    const std::vector<std::string> dirs = {home, sys};
    // An empty result means not found. That covers a folder with a fitting name, an id without the
    // .desktop ending, and an id that would climb out of the applications folder with "..".
    const std::map<std::string, std::string> cases = {
        {"shared.desktop", home + "/applications/shared.desktop"},
        {"org-example-web.desktop", sys + "/applications/org/example-web.desktop"},
        {"kde4-org-x-y.desktop", sys + "/applications/kde4/org-x/y.desktop"},
        {"org-example-other.desktop", ""},
        {"plain.desktop", ""},
        {"../sys/applications/shared.desktop", ""},
        {"shared", ""},
        {"", ""},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(plat::findDesktopEntry(id, dirs), expected) << id;
}
