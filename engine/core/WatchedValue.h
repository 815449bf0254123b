// WatchedValue: a value that reads as the plain value, is written by
// assignment and tells its owner of every write, so the owner's system visits
// only what was written instead of comparing every value each frame.
// A Transform's local values are such values (LocalValue), as are the physics
// components' editor values.
//
// There is no writable reference to the value, so no write can slip past the
// owner: read a component with value().x, write the whole value. The owner
// declares a private `void ValueWritten()` and befriends WatchedValue; it may
// reach value_ itself to write several values with one notice.
#pragma once

#include <type_traits>
#include <utility>

namespace korveld {

template <class V, class Owner>
class WatchedValue {
public:
    using ValueType = V;

    WatchedValue(Owner* owner, const V& initial) : owner_(owner), value_(initial) {}
    WatchedValue(const WatchedValue&) = delete;

    WatchedValue& operator=(const V& v) {
        value_ = v;
        owner_->ValueWritten();
        return *this;
    }
    WatchedValue& operator=(const WatchedValue& other) { return *this = other.value_; }
    template <class U>
    WatchedValue& operator+=(const U& v) {
        return *this = V(value_ + v);
    }
    template <class U>
    WatchedValue& operator-=(const U& v) {
        return *this = V(value_ - v);
    }
    template <class U>
    WatchedValue& operator*=(const U& v) {
        return *this = V(value_ * v);
    }
    template <class U>
    WatchedValue& operator/=(const U& v) {
        return *this = V(value_ / v);
    }

    operator const V&() const { return value_; }
    const V& value() const { return value_; }
    const V& operator()() const { return value_; }

    // glm's operators are templates, which see through no conversion: these
    // let a watched value stand in an expression as the plain value does.
    friend V operator-(const WatchedValue& a) { return -a.value_; }
    friend auto operator*(const WatchedValue& a, const WatchedValue& b) { return a.value_ * b.value_; }
    friend auto operator+(const WatchedValue& a, const WatchedValue& b) { return a.value_ + b.value_; }
    friend auto operator-(const WatchedValue& a, const WatchedValue& b) { return a.value_ - b.value_; }
    friend bool operator==(const WatchedValue& a, const WatchedValue& b) { return a.value_ == b.value_; }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator*(const WatchedValue& a,
                                                                                          const U& b)
        -> decltype(std::declval<const V&>() * b) {
        return a.value_ * b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator*(const U& a,
                                                                                          const WatchedValue& b)
        -> decltype(a * std::declval<const V&>()) {
        return a * b.value_;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator/(const WatchedValue& a,
                                                                                          const U& b)
        -> decltype(std::declval<const V&>() / b) {
        return a.value_ / b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator+(const WatchedValue& a,
                                                                                          const U& b)
        -> decltype(std::declval<const V&>() + b) {
        return a.value_ + b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator+(const U& a,
                                                                                          const WatchedValue& b)
        -> decltype(a + std::declval<const V&>()) {
        return a + b.value_;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator-(const WatchedValue& a,
                                                                                          const U& b)
        -> decltype(std::declval<const V&>() - b) {
        return a.value_ - b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator-(const U& a,
                                                                                          const WatchedValue& b)
        -> decltype(a - std::declval<const V&>()) {
        return a - b.value_;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator==(const WatchedValue& a,
                                                                                           const U& b)
        -> decltype(std::declval<const V&>() == b) {
        return a.value_ == b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator<(const WatchedValue& a,
                                                                                          const U& b)
        -> decltype(std::declval<const V&>() < b) {
        return a.value_ < b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator<(const U& a,
                                                                                          const WatchedValue& b)
        -> decltype(a < std::declval<const V&>()) {
        return a < b.value_;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator>(const WatchedValue& a,
                                                                                          const U& b)
        -> decltype(std::declval<const V&>() > b) {
        return a.value_ > b;
    }
    template <class U>
    requires(!std::is_same_v<std::remove_cvref_t<U>, WatchedValue>) friend auto operator>(const U& a,
                                                                                          const WatchedValue& b)
        -> decltype(a > std::declval<const V&>()) {
        return a > b.value_;
    }

private:
    friend Owner;
    Owner* owner_;
    V value_;
};

// The plain type of a field, watched or not: what a file's value is read into.
template <class M>
struct PlainValue {
    using type = M;
};
template <class V, class Owner>
struct PlainValue<WatchedValue<V, Owner>> {
    using type = V;
};

}  // namespace korveld
