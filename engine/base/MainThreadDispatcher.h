// Work posted from any thread to run on the main thread, drained once a frame.
// Posting is safe from any thread; the queue outlives the world that drains it,
// so a late post from a worker after shutdown is simply never run.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace korveld {

class ActionQueue {
public:
    void Enqueue(std::function<void()> action);
    // Runs every action posted before the call, in posting order. Actions posted
    // while draining run on the next drain. Returns how many ran.
    int Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

// The current world's queue; background work keeps the shared pointer it got
// when the work started. The world installs its queue when it is created.
class MainThreadDispatcher {
public:
    static std::shared_ptr<ActionQueue> Queue();
    static void Enqueue(std::function<void()> action);
    static void SetQueue(std::shared_ptr<ActionQueue> queue);
};

}  // namespace korveld
