// The services of one world (physics, audio, input, caches, SDK stand-ins...),
// one per type, found by type in constant time and made on first use.
// Rules callers rely on:
//  - a service lives until its table is destroyed; references to it stay valid;
//  - services are destroyed in the reverse order of their making, so a service
//    may use one made before it in its destructor;
//  - making a service while the table is walked by index is safe: the walk sees
//    it (the owning list grows, nothing moves).
// Main thread only.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace korveld {

class Service {
public:
    virtual ~Service() = default;
};

namespace detail {
inline std::atomic<size_t> nextServiceSlot{0};
// A number per service type, handed out at its first lookup; it never changes.
template <class S>
size_t ServiceSlot() {
    static const size_t slot = nextServiceSlot.fetch_add(1);
    return slot;
}
}  // namespace detail

class ServiceTable {
public:
    ServiceTable() = default;
    ~ServiceTable() { Clear(); }
    ServiceTable(const ServiceTable&) = delete;
    ServiceTable& operator=(const ServiceTable&) = delete;

    // The service of type S, or null when none was made.
    template <class S>
    S* Find() const {
        const size_t slot = detail::ServiceSlot<S>();
        return slot < bySlot_.size() ? static_cast<S*>(bySlot_[slot]) : nullptr;
    }
    // The service of type S, made with its default constructor on first use.
    template <class S>
    S& Get() {
        if (S* s = Find<S>()) return *s;
        return Add(std::make_unique<S>());
    }
    // Takes a service made elsewhere; a second one of the same type is refused
    // and the first is returned.
    template <class S>
    S& Add(std::unique_ptr<S> service) {
        static_assert(std::is_base_of_v<Service, S>, "a service derives from Service");
        if (S* s = Find<S>()) return *s;
        const size_t slot = detail::ServiceSlot<S>();
        if (slot >= bySlot_.size()) bySlot_.resize(slot + 1, nullptr);
        S& ref = *service;
        bySlot_[slot] = &ref;
        owned_.push_back({slot, std::move(service)});
        return ref;
    }

    size_t Count() const { return owned_.size(); }
    // In the order they were made.
    Service& At(size_t index) const { return *owned_[index].service; }

    // A service being destroyed no longer finds itself, but finds those made before it.
    void Clear() {
        while (!owned_.empty()) {
            Owned last = std::move(owned_.back());
            owned_.pop_back();
            bySlot_[last.slot] = nullptr;
            last.service.reset();
        }
        bySlot_.clear();
    }

private:
    struct Owned {
        size_t slot;
        std::unique_ptr<Service> service;
    };
    std::vector<Service*> bySlot_;
    std::vector<Owned> owned_;
};

}  // namespace korveld
