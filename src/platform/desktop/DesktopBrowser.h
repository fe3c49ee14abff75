#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/Processes.h"
#include "platform/Services.h"
#include "platform/Worker.h"

namespace plat {

// The desktop's record of which application opens which kind of file or address.
class Applications {
public:
    using App = std::shared_ptr<void>;
    virtual ~Applications() = default;
    // The default application for a MIME type; null when there is none.
    virtual App defaultFor(const std::string& mimeType) = 0;
    // Starts it with the URI and does not wait for it; false when it could not be started.
    virtual bool launch(const App& app, const std::string& uri) = 0;
};

// The web browser of a Linux desktop: the default application for https addresses, else for
// HTML files, asked once; xdg-open when there is none. Lookups and starts run one after another
// on a worker, so that a desktop that is slow to answer never holds up the window. A lookup has
// its own thread and a bound: past it the page goes to xdg-open, and a later page asks again
// (a few lookups that never answer at most); when xdg-open cannot start either, `report` says so.
class DesktopBrowser : public Browser {
public:
    using Report = std::function<void(const std::string& message)>;
    static constexpr std::chrono::milliseconds LookupBound{2000};
    static constexpr int MostLookupsWaiting = 3;

    // Without a schedule the browser has a worker thread of its own. `report` is called on it.
    DesktopBrowser(Applications& apps, ProcessRunner& runner, Schedule schedule = {}, Report report = {},
                   std::chrono::milliseconds bound = LookupBound);

    void findBrowser() override;
    // The address is cut as it would be behind the Windows browser's "/url " switch, which a
    // Linux browser would take for a file name and so does not get.
    void open(const std::string& url) override;

private:
    struct Lookup;
    void startLookup();
    Applications::App browser();

    Applications& apps_;
    ProcessRunner& runner_;
    std::unique_ptr<SerialWorker> worker_;
    Schedule schedule_;
    Report report_;
    std::chrono::milliseconds bound_;
    bool asked_ = false;
    std::shared_ptr<Lookup> lookup_;  // touched on the worker only
    int waiting_ = 0;                 // lookups past their bound, on the worker
};

// The address as far as it fits behind "/url " in a 255-character command line.
std::string browserAddress(const std::string& url);

}  // namespace plat
