/*
 * Moves work off the caller's thread in two ways: a queue that one detached thread drains in
 * order, and a single job whose answer is waited for until a deadline. Threads and callers share
 * their state through shared_ptr, so a thread that outlives its creator still has valid memory.
 */
#include "platform/Worker.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "platform/BackgroundThread.h"

namespace plat {

struct SerialWorker::Queue {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Task> tasks;
    bool started = false, stopping = false;

    // The lock is dropped while a task runs, so run() can add tasks meanwhile, even from inside a
    // task.
    void work() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !tasks.empty(); });
            if (stopping) return;
            Task task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            // An exception leaving a thread's function would end the program, so it stops here and
            // the next task still runs.
            try {
                task();
            } catch (...) {
            }
            lock.lock();
        }
    }
};

SerialWorker::SerialWorker() : queue_(std::make_shared<Queue>()) {}

// Tasks not yet begun are dropped; one already running finishes, and then work() sees stopping and
// returns.
SerialWorker::~SerialWorker() {
    const std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    queue_->tasks.clear();
    queue_->changed.notify_all();
}

void SerialWorker::run(Task task) {
    const std::lock_guard lock(queue_->mutex);
    queue_->tasks.push_back(std::move(task));
    queue_->changed.notify_all();
    if (queue_->started) return;
    // Set under the lock, so two callers cannot both start a thread.
    queue_->started = true;
    // Without a thread the tasks wait for the next call that finds one.
    std::thread worker = startWorker([queue = queue_] { queue->work(); });
    if (worker.joinable()) worker.detach();
    else queue_->started = false;
}

void runBounded(std::function<bool()> job, std::chrono::milliseconds bound, Schedule post,
                std::function<void(bool)> done) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The packaged_task keeps the job's result or exception for the future. It cannot be copied,
    // as std::function requires, hence the shared_ptr.
    auto task = std::make_shared<std::packaged_task<bool()>>(std::move(job));
    auto answer = std::make_shared<std::future<bool>>(task->get_future());
    // Without a thread the job runs here, and its answer is ready at once.
    std::thread running = startWorker([task] { (*task)(); }, [task] { (*task)(); });
    if (running.joinable()) running.detach();
    auto hand = [answer, deadline, post = std::move(post), done = std::move(done)] {
        bool ok = false;
        // With a bound of 5 s and a job that takes 6 s, done gets false after 5 s and the late
        // answer is never read.
        if (answer->wait_until(deadline) == std::future_status::ready) {
            // get() throws the job's own exception again, which leaves ok false.
            try {
                ok = answer->get();
            } catch (...) {
            }
        }
        post([done, ok] { done(ok); });
    };
    std::thread waiting = startWorker(hand, hand);
    if (waiting.joinable()) waiting.detach();
}

}  // namespace plat
