// Layer masks: bit n for layer n, the layer taken modulo 32.
#pragma once

#include <cstdint>

namespace korveld {

struct MaskExtentions {
    static bool LayerInMask(int32_t mask, int layer) {
        return ((static_cast<uint32_t>(mask) >> (static_cast<uint32_t>(layer) & 31u)) & 1u) != 0;
    }
};

}  // namespace korveld
