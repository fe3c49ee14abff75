#pragma once
#include <functional>
#include <thread>

namespace plat {

// `work` on a thread of its own. When the system has no thread to give, `instead` (if any) runs
// here and now, and the thread returned is not joinable.
std::thread startWorker(std::function<void()> work, const std::function<void()>& instead = {});

}  // namespace plat
