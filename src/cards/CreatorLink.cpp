#include "app/MainUnit.h"

// The desktop is asked once; a browser set up later is not noticed until the next start.
// Its answer takes child processes and tens of milliseconds, so the window opens meanwhile
// and the answer is waited for when the page is first opened.
void TQuorixFM::DetectBrowser() {
    BrowserLookup = std::async(std::launch::async | std::launch::deferred,
                               [&browser = p_.browser] { return browser.findBrowser(); });
}

const plat::BrowserCommand& TQuorixFM::Browser() {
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
