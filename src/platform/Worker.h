#pragma once
#include <chrono>
#include <functional>
#include <memory>

namespace plat {

using Task = std::function<void()>;
// Hands a task to the thread that runs it.
using Schedule = std::function<void(Task)>;

// Runs tasks one after another on a thread of its own. A task that never ends holds up the
// tasks after it, never the caller nor the end of the program: the thread is not joined.
class SerialWorker {
public:
    SerialWorker();
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void run(Task task);

private:
    struct Queue;
    std::shared_ptr<Queue> queue_;
};

// Runs job on a thread of its own and hands its answer to done through post, once: the
// answer, or false when the job failed or had not answered within bound of the call.
void runBounded(std::function<bool()> job, std::chrono::milliseconds bound, Schedule post,
                std::function<void(bool)> done);

}  // namespace plat
