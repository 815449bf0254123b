// An event of an outside SDK: listeners may be added on the main thread while
// the SDK raises it on its own thread, so the list is guarded and copied
// before each raise. Listeners run on the raising thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace korveld {

template <class... Args>
class SdkEvent {
public:
    using Listener = std::function<void(Args...)>;
    SdkEvent() = default;
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    void operator+=(Listener listener) {
        std::lock_guard lock(mutex_);
        listeners_.push_back(std::move(listener));
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        listeners_.clear();
    }
    size_t Count() const {
        std::lock_guard lock(mutex_);
        return listeners_.size();
    }
    void Invoke(Args... args) const {
        std::vector<Listener> copy;
        {
            std::lock_guard lock(mutex_);
            copy = listeners_;
        }
        for (auto& l : copy) l(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Listener> listeners_;
};

}  // namespace korveld
