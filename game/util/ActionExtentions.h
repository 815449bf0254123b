// Calling a callback that may be empty.
#pragma once

#include <functional>
#include <utility>

namespace korveld {

struct ActionExtentions {
    template <class... Args, class... Given>
    static void SafeInvoke(const std::function<void(Args...)>& action, Given&&... args) {
        static_assert(sizeof...(Args) <= 2, "callbacks take at most two arguments");
        if (action) action(std::forward<Given>(args)...);
    }
};

}  // namespace korveld
