/*
 * Holds one optional bound per world in a world service; with no world, no service or a bound of
 * 0, the caller's own default applies.
 */
#include "engine/core/RecordBound.h"

#include "engine/core/World.h"

namespace korveld {

namespace {
struct RecordBoundOfWorld : Service {
    size_t kept = 0;
};
}  // namespace

size_t KeptRecords(size_t ownDefault) {
    if (!World::CurrentOrNull()) return ownDefault;
    const RecordBoundOfWorld* bound = FindWorldService<RecordBoundOfWorld>();
    return bound && bound->kept > 0 ? bound->kept : ownDefault;
}

void SetKeptRecords(size_t kept) { WorldService<RecordBoundOfWorld>().kept = kept; }

}  // namespace korveld
