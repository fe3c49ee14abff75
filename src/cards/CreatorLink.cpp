#include "app/MainUnit.h"

// The desktop is asked once, when the page is first wanted; a browser set up later is not
// noticed until the next start. The page button asks as it goes down, a few steps before the
// page opens; the browser service answers beside the window.
void TQuorixFM::DetectBrowser() { p_.browser.findBrowser(); }

// The browser service takes the default action when the desktop names no browser, and cuts
// the address to what fits a command line of 255 characters.
void TQuorixFM::OpenCreatorPage(const std::string& url) { p_.browser.open(url); }
