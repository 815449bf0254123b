// Event lists: listeners are called once each, in subscription order. A
// listener removed during an invocation is not called after its removal;
// one added during an invocation waits for the next.
//
// A listener that captures its owner should be connected with Connect and
// its ScopedConnection kept beside what it captures: the listener goes when
// the connection does, so an event that outlives the owner never calls into
// freed memory. The connection holds only a weak reference to the event's
// listeners, so it may outlive the event too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace korveld {

namespace detail {
// What a connection sees of the listeners of an event of any signature.
class ListenerStore {
public:
    virtual ~ListenerStore() = default;
    virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// Removes one listener when destroyed or disconnected; does nothing once the
// event is gone. Move-only: one connection, one removal.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(ScopedConnection&& other) noexcept
        : store_(std::move(other.store_)), id_(std::exchange(other.id_, 0)) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            store_ = std::move(other.store_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { Disconnect(); }

    void Disconnect() {
        if (auto store = store_.lock()) store->Remove(id_);
        store_.reset();
        id_ = 0;
    }
    // False once disconnected, moved from or outlived by its event's end.
    bool Connected() const { return id_ != 0 && !store_.expired(); }

private:
    template <class... Args>
    friend class Event;
    ScopedConnection(std::weak_ptr<detail::ListenerStore> store, uint64_t id) : store_(std::move(store)), id_(id) {}

    std::weak_ptr<detail::ListenerStore> store_;
    uint64_t id_ = 0;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // Connections follow the listeners to the event moved into.
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    uint64_t AddListener(Listener fn) {
        Store& store = Listeners();
        auto entry = std::make_shared<Entry>(Entry{store.nextId++, std::move(fn), false});
        store.entries.push_back(entry);
        return entry->id;
    }
    // The listener stays until the returned connection is destroyed or disconnected.
    [[nodiscard]] ScopedConnection Connect(Listener fn) {
        uint64_t id = AddListener(std::move(fn));
        return ScopedConnection(store_, id);
    }
    void RemoveListener(uint64_t id) {
        if (store_) store_->Remove(id);
    }
    void RemoveAllListeners() {
        if (!store_) return;
        for (auto& e : store_->entries) e->removed = true;
        store_->entries.clear();
    }
    void Invoke(Args... args) const {
        if (Empty()) return;
        // The snapshot keeps each listener alive until the end of the call, even
        // one that removes itself or destroys this event while it runs.
        auto snapshot = store_->entries;
        for (auto& e : snapshot)
            if (!e->removed && e->fn) e->fn(args...);
    }
    size_t Count() const { return store_ ? store_->entries.size() : 0; }
    bool Empty() const { return Count() == 0; }

    Event& operator+=(Listener fn) {
        AddListener(std::move(fn));
        return *this;
    }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
        bool removed = false;
    };
    struct Store : detail::ListenerStore {
        std::vector<std::shared_ptr<Entry>> entries;
        uint64_t nextId = 1;
        void Remove(uint64_t id) override {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if ((*it)->id == id) {
                    (*it)->removed = true;  // the listener itself goes with the last snapshot holding it
                    entries.erase(it);
                    return;
                }
        }
    };
    // Made on the first listener: most events of most components never get one.
    Store& Listeners() {
        if (!store_) store_ = std::make_shared<Store>();
        return *store_;
    }

    std::shared_ptr<Store> store_;
};

}  // namespace korveld
