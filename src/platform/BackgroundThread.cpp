#include "platform/BackgroundThread.h"

#include <system_error>

#include <sys/resource.h>
#include <unistd.h>

namespace plat {

// On Linux a thread id sets the niceness of that one thread. Nothing to do if refused.
void giveWayToMainThread() { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10); }

std::thread startWorker(std::function<void()> work, const std::function<void()>& instead) {
    try {
        return std::thread(std::move(work));
    } catch (const std::system_error&) {
        if (instead) instead();
        return {};
    }
}

}  // namespace plat
