/*
 * Holds the relation table, zeroed at start so each pair begins unknown, and counts ids up from 1.
 */
#include "engine/core/ComponentTypeId.h"

namespace korveld::detail {

std::atomic<uint8_t> componentRelations[kMaxComponentTypeIds][kMaxComponentTypeIds];

uint32_t NextComponentTypeId() {
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace korveld::detail
