// Event lists: listeners are called once each, in subscription order. A
// listener removed during an invocation is not called after its removal;
// one added during an invocation waits for the next.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korveld {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    uint64_t AddListener(Listener fn) {
        auto entry = std::make_shared<Entry>(Entry{nextId_++, std::move(fn)});
        listeners_.push_back(entry);
        return entry->id;
    }
    void RemoveListener(uint64_t id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->fn = nullptr;
                listeners_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() {
        for (auto& e : listeners_) e->fn = nullptr;
        listeners_.clear();
    }
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& e : snapshot)
            if (e->fn) e->fn(args...);
    }
    size_t Count() const { return listeners_.size(); }
    bool Empty() const { return listeners_.empty(); }

    Event& operator+=(Listener fn) {
        AddListener(std::move(fn));
        return *this;
    }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    std::vector<std::shared_ptr<Entry>> listeners_;
    uint64_t nextId_ = 1;
};

}  // namespace korveld
