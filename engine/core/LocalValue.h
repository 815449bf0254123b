// LocalValue: one of a Transform's local values (position, rotation, scale).
// It reads as the plain value and is written by assignment; every write tells
// its transform, which drops the cached world values of its subtree and lists
// itself as changed. There is no writable reference to the value, so no write
// can slip past the cache: read a component with value().x, write the whole
// value.
#pragma once

#include <type_traits>
#include <utility>

namespace korveld {

class Transform;

template <class V>
class LocalValue {
public:
    LocalValue(Transform* owner, const V& initial) : owner_(owner), value_(initial) {}
    LocalValue(const LocalValue&) = delete;

    LocalValue& operator=(const V& v);
    LocalValue& operator=(const LocalValue& other) { return *this = other.value_; }
    template <class U>
    LocalValue& operator+=(const U& v) {
        return *this = V(value_ + v);
    }
    template <class U>
    LocalValue& operator-=(const U& v) {
        return *this = V(value_ - v);
    }
    template <class U>
    LocalValue& operator*=(const U& v) {
        return *this = V(value_ * v);
    }

    operator const V&() const { return value_; }
    const V& value() const { return value_; }
    const V& operator()() const { return value_; }

    // glm's operators are templates, which see through no conversion: these
    // let a local value stand in an expression as the plain value does.
    friend V operator-(const LocalValue& a) { return -a.value_; }
    friend V operator*(const LocalValue& a, const LocalValue& b) { return a.value_ * b.value_; }
    friend V operator+(const LocalValue& a, const LocalValue& b) { return a.value_ + b.value_; }
    friend V operator-(const LocalValue& a, const LocalValue& b) { return a.value_ - b.value_; }
    friend bool operator==(const LocalValue& a, const LocalValue& b) { return a.value_ == b.value_; }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, LocalValue>) friend auto operator*(const LocalValue& a, const U& b)
        -> decltype(std::declval<const V&>() * b) {
        return a.value_ * b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, LocalValue>) friend auto operator*(const U& a, const LocalValue& b)
        -> decltype(a * std::declval<const V&>()) {
        return a * b.value_;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, LocalValue>) friend auto operator+(const LocalValue& a, const U& b)
        -> decltype(std::declval<const V&>() + b) {
        return a.value_ + b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, LocalValue>) friend auto operator+(const U& a, const LocalValue& b)
        -> decltype(a + std::declval<const V&>()) {
        return a + b.value_;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, LocalValue>) friend auto operator-(const LocalValue& a, const U& b)
        -> decltype(std::declval<const V&>() - b) {
        return a.value_ - b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, LocalValue>) friend auto operator-(const U& a, const LocalValue& b)
        -> decltype(a - std::declval<const V&>()) {
        return a - b.value_;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, LocalValue>) friend auto operator==(const LocalValue& a,
                                                                                         const U& b)
        -> decltype(std::declval<const V&>() == b) {
        return a.value_ == b;
    }

private:
    friend class Transform;
    Transform* owner_;
    V value_;
};

}  // namespace korveld
