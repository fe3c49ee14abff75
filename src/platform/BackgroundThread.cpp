/*
 * Starts a thread, turning a failed start into a synchronous fallback.
 */
#include "platform/BackgroundThread.h"

#include <system_error>

namespace plat {

std::thread startWorker(std::function<void()> work, const std::function<void()>& instead) {
    try {
        return std::thread(std::move(work));
    } catch (const std::system_error&) {
        // An exception thrown here reaches the caller.
        if (instead) instead();
        return {};
    }
}

}  // namespace plat
