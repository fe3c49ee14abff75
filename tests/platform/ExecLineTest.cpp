/*
 * Checks how the Exec line of a desktop entry becomes an argument list and where the address goes
 * in it. Parsing with execCommand and inserting with commandWithUrl are separate steps, and
 * launched() runs both for each case. The results are lists and not command lines, so spaces and
 * quotes inside an argument are visible as they are.
 */
#include <gtest/gtest.h>

#include "platform/ExecLine.h"

namespace {

using Args = std::vector<std::string>;

plat::DesktopEntry entry(const std::string& exec, const std::string& icon = "") {
    plat::DesktopEntry e{"/usr/share/applications/web.desktop", {{"Exec", exec}, {"Name", "Web"}}};
    // The key is left out when there is no icon, which lets a case show that %i then adds no
    // argument.
    if (!icon.empty()) e.keys["Icon"] = icon;
    e.keys["Name[ja]"] = "ウェブ";
    return e;
}

Args launched(const plat::DesktopEntry& e, const std::string& url = "https://a.example/?q=1&r=2") {
    const plat::BrowserCommand c = plat::execCommand(e, "ja_JP.UTF-8");
    // A refused line gives an empty command, shown here as an empty list.
    return c.empty() ? Args{} : plat::commandWithUrl(c, url);
}

}  // namespace

TEST(ExecLine, QuotingAndFieldCodes) {
    const std::string u = "https://a.example/?q=1&r=2";
    struct Case { std::string exec, icon; Args expected; };
    // The first address code takes the address and later ones vanish, and without any code it is
    // appended. %i expands to two arguments only when it stands alone; inside a word it is
    // dropped, so --a%ib becomes --ab. Within quotes a backslash escapes just the quote, dollar,
    // backtick and backslash, so \n keeps its backslash.
    const Case cases[] = {
        {"firefox %u", "", {"firefox", u}},
        {"\"/opt/my browser/bin\"  --new-window\t%U", "", {"/opt/my browser/bin", "--new-window", u}},
        {"chromium --app=%u --x", "", {"chromium", "--app=" + u, "--x"}},
        {"br %F", "", {"br", u}},
        {"br %f", "", {"br", u}},
        {"br %%u 100%% %u", "", {"br", "%u", "100%", u}},
        {"br %i %c %k %u", "web-icon", {"br", "--icon", "web-icon", "ウェブ", "/usr/share/applications/web.desktop", u}},
        {"br %i %u", "", {"br", u}},
        {"br %d %D %n %N %v %m %u", "", {"br", u}},
        {"br --a%ib %u", "x", {"br", "--ab", u}},
        {"br %u %U second", "", {"br", u, "second"}},
        {"br --flag", "", {"br", "--flag", u}},
        {"br \"\" %u", "", {"br", "", u}},
        {R"(br "a \"q\" \$x \`c\` \\ \n b" %u)", "", {"br", R"(a "q" $x `c` \ \n b)", u}},
        {"br \"two words\"tail %u", "", {"br", "two wordstail", u}},
        {"flatpak run --file-forwarding org.x.Web @@u %u @@", "", {"flatpak", "run", "--file-forwarding", "org.x.Web", "@@u", u, "@@"}},
        // Invalid lines give no command: the address then goes to the default action.
        {"br \"open %u", "", {}},
        {"br %z", "", {}},
        {"br %", "", {}},
        {"%u", "", {}},
        {"\"\" %u", "", {}},
        {"", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(launched(entry(c.exec, c.icon), u), c.expected) << c.exec;
}

TEST(ExecLine, AddressIsInsertedVerbatimWithoutShellMeaning) {
    // The address must stay one argument and come through unchanged. Its own %u would be expanded
    // if the address were inserted before the field codes are read.
    const std::string url = "https://x.example/a b;$(rm -rf ~)'\"%u";
    EXPECT_EQ(launched(entry("br --url=%u!"), url), (Args{"br", "--url=" + url + "!"}));
}
