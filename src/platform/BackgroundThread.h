#pragma once
#include <functional>
#include <thread>

namespace plat {

// Called first on a thread that works beside the user interface: it gives way to the main
// thread, whose window and steps the user is waiting for.
void giveWayToMainThread();

// `work` on a thread of its own. When the system has no thread to give, `instead` (if any) runs
// here and now, and the thread returned is not joinable.
std::thread startWorker(std::function<void()> work, const std::function<void()>& instead = {});

}  // namespace plat
