// Appending to an array without changing it: the caller stores the result.
#pragma once

#include <vector>

namespace korveld {

struct ArrayExtentions {
    template <class T>
    static std::vector<T> Add(const std::vector<T>& array, const T& item) {
        std::vector<T> result;
        result.reserve(array.size() + 1);
        result.insert(result.end(), array.begin(), array.end());
        result.push_back(item);
        return result;
    }
    // An absent array gives a one-element array.
    template <class T>
    static std::vector<T> Add(const std::vector<T>* array, const T& item) {
        return array ? Add(*array, item) : std::vector<T>{item};
    }
};

}  // namespace korveld
