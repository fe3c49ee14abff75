/*
 * Opens addresses in the default browser through tasks put on a schedule. open queues the lookup
 * ahead of its own task, so the schedule must run tasks in order for browserPath_ to be settled
 * when it is read. asked_ belongs to the calling side and browserPath_ to the tasks.
 */
#include "platform/desktop/DesktopBrowser.h"

#include <string_view>

namespace plat {

namespace {
constexpr std::size_t commandLineLimit = 255;
constexpr std::string_view urlSwitch = "/url ";
}  // namespace

std::string browserAddress(const std::string& url) {
    // 255 less the 5 characters of "/url " leaves 250; a shorter address comes back whole.
    return url.substr(0, commandLineLimit - urlSwitch.size());
}

DesktopBrowser::DesktopBrowser(Applications& apps, ProcessRunner& runner, Schedule schedule)
    : apps_(apps), runner_(runner), schedule_(std::move(schedule)) {
    if (schedule_) return;
    worker_ = std::make_unique<SerialWorker>();
    schedule_ = [worker = worker_.get()](Task t) { worker->run(std::move(t)); };
}

void DesktopBrowser::findBrowser() {
    if (asked_) return;
    asked_ = true;
    schedule_([this] {
        // Stops at the first type with an application; if neither has one, browserPath_ stays null
        // and open turns to xdg-open.
        for (const char* type : {"x-scheme-handler/https", "text/html"})
            if ((browserPath_ = apps_.defaultFor(type))) return;
    });
}

void DesktopBrowser::open(const std::string& url) {
    findBrowser();
    schedule_([this, url] {
        if (browserPath_)
            apps_.launch(browserPath_, browserAddress(url));
        else
            runner_.start({"xdg-open", url});
    });
}

}  // namespace plat
