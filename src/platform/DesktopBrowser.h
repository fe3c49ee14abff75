#pragma once
#include <string>
#include <utility>

#include "platform/Environment.h"
#include "platform/Processes.h"
#include "platform/Services.h"

namespace plat {

// The web browser of a Linux desktop: the program xdg-mime names for web pages, found in the
// XDG data folders, and xdg-open for the default action. No file is written for the lookup.
class DesktopBrowser : public Browser {
public:
    DesktopBrowser(ProcessRunner& runner, Environment env = systemEnvironment)
        : runner_(runner), env_(std::move(env)) {}

    void shellOpen(const std::string& url) override;
    BrowserCommand findBrowser() override;
    // The address is cut as it would be behind the Windows browser's "/url " switch, which a
    // Linux browser would take for a file name and so does not get.
    void launch(const BrowserCommand& command, const std::string& url) override;

private:
    BrowserCommand commandFor(const std::string& mimeType);
    std::string locale() const;

    ProcessRunner& runner_;
    Environment env_;
};

// The address as far as it fits behind "/url " in a 255-character command line.
std::string browserAddress(const std::string& url);

}  // namespace plat
