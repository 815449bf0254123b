// Checked handles to scene objects and components. A handle whose target has
// been destroyed reads as empty, so code may keep one across frames and test it
// ("a destroyed object counts as absent"). Raw pointers never outlive a frame.
#pragma once

#include <memory>
#include <type_traits>

namespace korveld {

// Every object and component owns one token; handles watch it.
using LifeToken = std::shared_ptr<const char>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.target_), life_(other.life_) {}

    void Reset(T* target = nullptr) {
        target_ = target;
        life_.reset();
        if (target) life_ = target->Life();
    }

    T* Get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    T* target_ = nullptr;
    std::weak_ptr<const char> life_;
};

}  // namespace korveld
