/*
 * Keeps one list of changed transforms per watcher. Each transform stores a bit and a slot for
 * every list it is in, so listing it twice is avoided and removing it needs no search. Bits, slots
 * and lists must change together.
 */
#include "engine/core/TransformChanges.h"

#include "engine/base/Log.h"
#include "engine/core/Transform.h"

namespace korveld {

int TransformChanges::AddWatcher() {
    for (int w = 0; w < kMaxWatchers; ++w) {
        if (used_ & (1u << w)) continue;
        used_ |= uint8_t(1u << w);
        lists_[w].clear();
        return w;
    }
    Log::Error("TransformChanges: all " + std::to_string(kMaxWatchers) + " watchers are taken");
    return -1;
}

// Clearing the bits matters because the number can be handed out again: a leftover bit would keep
// the transform off the new watcher's list.
void TransformChanges::RemoveWatcher(int w) {
    if (w < 0 || w >= kMaxWatchers || !(used_ & (1u << w))) return;
    for (Transform* t : lists_[w]) {
        t->listedBy_ &= uint8_t(~(1u << w));
        t->listSlots_[w] = -1;
    }
    lists_[w].clear();
    used_ &= uint8_t(~(1u << w));
}

void TransformChanges::List(Transform& t) {
    // With watchers 0 and 2 in use (101) and the transform listed by 0 (001), only bit 2 (100) is
    // missing.
    const uint8_t missing = used_ & ~t.listedBy_;
    for (int w = 0; w < kMaxWatchers; ++w) {
        if (!(missing & (1u << w))) continue;
        t.listSlots_[w] = int32_t(lists_[w].size());
        lists_[w].push_back(&t);
    }
    t.listedBy_ |= missing;
}

void TransformChanges::Unlist(int w, Transform& t) {
    if (!IsListed(w, t)) return;
    auto& list = lists_[w];
    const int32_t slot = t.listSlots_[w];
    // The last entry fills the gap, so order is not kept: unlisting A from [A, B, C] gives [C, B].
    Transform* last = list.back();
    list[size_t(slot)] = last;
    last->listSlots_[w] = slot;
    list.pop_back();
    // Reset after the move, since t may itself be the last entry.
    t.listSlots_[w] = -1;
    t.listedBy_ &= uint8_t(~(1u << w));
}

void TransformChanges::Forget(Transform& t) {
    for (int w = 0; w < kMaxWatchers; ++w) Unlist(w, t);
}

void TransformChanges::Take(int w, std::vector<Transform*>& out) {
    out.clear();
    if (w < 0 || w >= kMaxWatchers || !(used_ & (1u << w))) return;
    // The watcher's list takes over the emptied vector's storage, so a caller that passes the same
    // vector each time reuses memory.
    out.swap(lists_[w]);
    const uint8_t keep = uint8_t(~(1u << w));
    for (Transform* t : out) {
        t->listedBy_ &= keep;
        t->listSlots_[w] = -1;
    }
}

size_t TransformChanges::Pending(int w) const {
    if (w < 0 || w >= kMaxWatchers || !(used_ & (1u << w))) return 0;
    return lists_[w].size();
}

}  // namespace korveld
