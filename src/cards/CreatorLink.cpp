#include "app/MainUnit.h"

// The desktop is asked once; a browser set up later is not noticed until the next start.
void TQuorixFM::DetectBrowser() { BrowserPath = p_.browser.findBrowser(); }

void TQuorixFM::OpenCreatorPage(const std::string& url) {
    if (BrowserPath.empty())
        ShellOpenUrl(url);
    else
        LaunchBrowser(url);
}

void TQuorixFM::ShellOpenUrl(const std::string& url) { p_.browser.shellOpen(url); }

// The browser cuts the address to what fits a command line of 255 characters.
void TQuorixFM::LaunchBrowser(const std::string& url) { p_.browser.launch(BrowserPath, url); }
