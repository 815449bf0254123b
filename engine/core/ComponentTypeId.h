// Component type ids: each component class gets a small integer the first
// time it is named, and each component carries its concrete class's id, so
// GetComponent<T> compares integers instead of running dynamic_cast. Whether
// one class derives from another is asked of dynamic_cast once per pair of
// ids and remembered in a fixed table (ids past kMaxComponentTypeIds fall
// back to dynamic_cast every time). Ids are process-wide and never change;
// 0 means "not known" (a component made outside MakeComponent).
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace korveld {

class Component;

inline constexpr uint32_t kMaxComponentTypeIds = 1024;

namespace detail {
uint32_t NextComponentTypeId();
// 0 unknown, 1 derives, 2 does not; filled by IsComponentOf.
extern std::atomic<uint8_t> componentRelations[kMaxComponentTypeIds][kMaxComponentTypeIds];
}  // namespace detail

template <class T>
uint32_t ComponentTypeId() {
    static const uint32_t id = detail::NextComponentTypeId();
    return id;
}

// Whether the component (with concrete type id `have`) is a T.
template <class T>
bool IsComponentOf(const Component& c, uint32_t have) {
    if constexpr (std::is_same_v<T, Component>) {
        return true;
    } else if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<const T*>(&c) != nullptr;  // an interface beside Component
    } else {
        const uint32_t want = ComponentTypeId<T>();
        if (have == want) return true;
        if (have == 0 || have >= kMaxComponentTypeIds || want >= kMaxComponentTypeIds) {
            return dynamic_cast<const T*>(&c) != nullptr;
        }
        if constexpr (std::is_final_v<T>) return false;
        auto& slot = detail::componentRelations[have][want];
        const uint8_t known = slot.load(std::memory_order_relaxed);
        if (known != 0) return known == 1;
        const bool derives = dynamic_cast<const T*>(&c) != nullptr;
        slot.store(derives ? 1 : 2, std::memory_order_relaxed);
        return derives;
    }
}

}  // namespace korveld
