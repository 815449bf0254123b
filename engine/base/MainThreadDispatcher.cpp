/*
 * Collects actions under a lock and runs them in batches on the thread that drains. A second lock
 * guards which queue is current.
 */
#include "engine/base/MainThreadDispatcher.h"

#include "engine/base/Log.h"

#include <exception>

namespace korveld {

void ActionQueue::Enqueue(std::function<void()> action) {
    // An empty function would throw when called.
    if (!action) return;
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(action));
}

int ActionQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap lets actions run without the lock, so one may post another without deadlock;
        // that one waits for the next drain.
        batch.swap(queue_);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Error(std::string("main-thread action failed: ") + e.what());
        }
    }
    // Counts actions that threw as well.
    return static_cast<int>(batch.size());
}

size_t ActionQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

namespace {
std::mutex currentMutex;
std::shared_ptr<ActionQueue>& CurrentQueue() {
    static std::shared_ptr<ActionQueue> queue = std::make_shared<ActionQueue>();
    return queue;
}
}  // namespace

std::shared_ptr<ActionQueue> MainThreadDispatcher::Queue() {
    std::lock_guard lock(currentMutex);
    return CurrentQueue();
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) { Queue()->Enqueue(std::move(action)); }

void MainThreadDispatcher::SetQueue(std::shared_ptr<ActionQueue> queue) {
    std::lock_guard lock(currentMutex);
    // Null installs a fresh queue, so Queue() has one to return.
    CurrentQueue() = queue ? std::move(queue) : std::make_shared<ActionQueue>();
}

}  // namespace korveld
