/*
 * Finds the default browser by asking xdg-mime for a desktop file id, locating that file and
 * building a command from it. A step that fails gives an empty command, which launch answers by
 * handing the address to xdg-open.
 */
#include "platform/DesktopBrowser.h"

#include <string_view>

#include "platform/DesktopEntry.h"
#include "platform/ExecLine.h"

namespace plat {

namespace {

constexpr std::size_t commandLineLimit = 255;
constexpr std::string_view urlSwitch = "/url ";

// xdg-mime prints one desktop file id; some list several, separated by ';'.
std::string firstId(const std::string& output) {
    // Leading separators are skipped, so "a.desktop;b.desktop" gives "a.desktop". If no separator
    // follows, the length runs past the end and substr takes the rest.
    const std::size_t b = output.find_first_not_of(" \t\r\n;");
    if (b == std::string::npos) return {};
    return output.substr(b, output.find_first_of(" \t\r\n;", b) - b);
}

// A missing Type is accepted. Hidden=true means the entry counts as deleted, by the desktop entry
// standard.
bool launchable(const DesktopEntry& e) {
    const std::string type = e.value("Type");
    return (type.empty() || type == "Application") && e.value("Hidden") != "true";
}

}  // namespace

std::string browserAddress(const std::string& url) {
    // "/url " takes 5 of the 255 characters, which leaves 250 for the address; a shorter one
    // passes whole.
    return url.substr(0, commandLineLimit - urlSwitch.size());
}

void DesktopBrowser::shellOpen(const std::string& url) { runner_.start({"xdg-open", url}); }

BrowserCommand DesktopBrowser::findBrowser() {
    // The handler for https links is asked for first; the one for HTML files serves when that
    // gives no usable command.
    for (const char* type : {"x-scheme-handler/https", "text/html"})
        if (BrowserCommand c = commandFor(type); !c.empty()) return c;
    return {};
}

void DesktopBrowser::launch(const BrowserCommand& command, const std::string& url) {
    // xdg-open gets the whole address; the cut applies just to a browser command.
    if (command.empty()) return shellOpen(url);
    runner_.start(commandWithUrl(command, browserAddress(url)));
}

BrowserCommand DesktopBrowser::commandFor(const std::string& mimeType) {
    const ProcessRunner::Result answer = runner_.run({"xdg-mime", "query", "default", mimeType});
    if (!answer.ok) return {};
    const std::string path = findDesktopEntry(firstId(answer.output), dataDirs(env_));
    if (path.empty()) return {};
    const std::optional<DesktopEntry> entry = readDesktopEntry(path);
    if (!entry || !launchable(*entry)) return {};
    return execCommand(*entry, locale());
}

std::string DesktopBrowser::locale() const {
    // The usual POSIX precedence, with an empty variable counting as unset.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (std::string v = env_(name); !v.empty()) return v;
    return {};
}

}  // namespace plat
