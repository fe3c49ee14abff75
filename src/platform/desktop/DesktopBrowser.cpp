/*
 * Opens web pages through the desktop's default application, with xdg-open as the fallback. Work
 * passes through schedule_ to the worker, which waits a bounded time for an answer that a separate
 * lookup thread fills in. The worker and that thread share only the Lookup object, under its
 * mutex, so a lookup that is given up can still finish harmlessly into its own copy of the state.
 */
#include "platform/desktop/DesktopBrowser.h"

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/BackgroundThread.h"

namespace plat {

namespace {
constexpr std::size_t commandLineLimit = 255;
constexpr std::string_view urlSwitch = "/url ";
}  // namespace

// The switch takes 5 of the 255 characters, so an address keeps its first 250.
std::string browserAddress(const std::string& url) {
    return url.substr(0, commandLineLimit - urlSwitch.size());
}

// One lookup's answer, filled in on its own thread.
struct DesktopBrowser::Lookup {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    bool counted = false;  // among the lookups past their bound
    Applications::App app;
};

DesktopBrowser::DesktopBrowser(Applications& apps, ProcessRunner& runner, Schedule schedule, Report report,
                               std::chrono::milliseconds bound)
    : apps_(apps), runner_(runner), schedule_(std::move(schedule)), report_(std::move(report)), bound_(bound) {
    if (schedule_) return;
    worker_ = std::make_unique<SerialWorker>();
    // The raw pointer stays valid because worker_ belongs to the same object as schedule_.
    schedule_ = [worker = worker_.get()](Task t) { worker->run(std::move(t)); };
}

void DesktopBrowser::startLookup() {
    auto lookup = std::make_shared<Lookup>();
    lookup_ = lookup;
    // Captures the lookup and apps_ but not this, so the thread does not depend on the browser
    // object; the Applications object must outlive it.
    const auto ask = [&apps = apps_, lookup] {
        Applications::App found;
        for (const char* type : {"x-scheme-handler/https", "text/html"})
            if ((found = apps.defaultFor(type))) break;
        // Locked only once the desktop has answered, so that browser() can time out while the
        // question is still open.
        const std::lock_guard lock(lookup->mutex);
        lookup->app = std::move(found);
        lookup->done = true;
        lookup->answered.notify_all();
    };
    std::thread asking = startWorker(ask, ask);
    if (asking.joinable()) asking.detach();
}

// The lookup's answer within the bound. One that is past its bound and still has not answered
// is left to itself, and a new one asked, a few times at most.
Applications::App DesktopBrowser::browser() {
    bool again = !lookup_;
    if (lookup_) {
        const std::lock_guard lock(lookup_->mutex);
        // If no lookup ever answers, the first three pages each wait on a lookup of their own and
        // raise waiting_ to 3; the fourth finds 3 < 3 false and waits on the third lookup again.
        again = !lookup_->done && lookup_->counted && waiting_ < MostLookupsWaiting;
    }
    if (again) startLookup();
    std::unique_lock lock(lookup_->mutex);
    if (lookup_->answered.wait_for(lock, bound_, [this] { return lookup_->done; })) return lookup_->app;
    // Each lookup counts once, however many pages time out on it.
    if (!lookup_->counted) ++waiting_;
    lookup_->counted = true;
    return {};
}

void DesktopBrowser::findBrowser() {
    if (asked_) return;
    asked_ = true;
    schedule_([this] { startLookup(); });
}

void DesktopBrowser::open(const std::string& url) {
    // Queues the lookup ahead of this page's task if nobody has asked yet.
    findBrowser();
    schedule_([this, url] {
        if (const Applications::App app = browser(); app && apps_.launch(app, browserAddress(url))) return;
        // Reached when there is no application or its launch failed. xdg-open gets the whole
        // address, not the cut one.
        if (runner_.start({"xdg-open", url}) || !report_) return;
        report_("ページを開けませんでした。ブラウザーが見つからず、xdg-open も起動できません。\n" + url);
    });
}

}  // namespace plat
