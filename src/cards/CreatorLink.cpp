#include "app/MainUnit.h"

// The desktop is asked once, when the page is first wanted; a browser set up later is not
// noticed until the next start. Its answer takes child processes and tens of milliseconds of
// both processors, so it is not asked while the window opens: it is asked as the page button
// goes down and waited for when the page opens, a few steps later.
void TQuorixFM::DetectBrowser() {
    if (BrowserAsked) return;
    BrowserAsked = true;
    BrowserLookup = std::async(std::launch::async | std::launch::deferred,
                               [&browser = p_.browser] { return browser.findBrowser(); });
}

const plat::BrowserCommand& TQuorixFM::Browser() {
    DetectBrowser();
    if (BrowserLookup.valid()) BrowserPath = BrowserLookup.get();
    return BrowserPath;
}

void TQuorixFM::OpenCreatorPage(const std::string& url) {
    if (Browser().empty())
        ShellOpenUrl(url);
    else
        LaunchBrowser(url);
}

void TQuorixFM::ShellOpenUrl(const std::string& url) { p_.browser.shellOpen(url); }

// The browser cuts the address to what fits a command line of 255 characters.
void TQuorixFM::LaunchBrowser(const std::string& url) { p_.browser.launch(Browser(), url); }
