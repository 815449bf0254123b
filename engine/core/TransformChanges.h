// TransformChanges: the world's list of transforms whose local values or
// parent changed, kept for each watcher (a system that wants to visit only
// what moved) since the watcher last took it. A transform is listed once per
// watcher however often it changes; its descendants moved with it but are
// not listed (a watcher walks the subtree when it needs them). A destroyed
// transform leaves every list at once. At most kMaxWatchers watchers per world.
// It also counts the writes of objects' layers, which move nothing but change
// what the physics and the cameras make of an object.
#pragma once

#include "engine/core/Transform.h"

#include <cstdint>
#include <vector>

namespace korveld {

class TransformChanges {
public:
    static constexpr int kMaxWatchers = 4;

    // A new watcher, listing changes from now on; -1 (with an error logged) when all are taken.
    int AddWatcher();
    void RemoveWatcher(int watcher);

    // Swaps the watcher's list into `out` (cleared first) and starts a new one.
    // Entries are never null.
    void Take(int watcher, std::vector<Transform*>& out);
    size_t Pending(int watcher) const;

    // Called by Transform on each change and by the world on destruction.
    void Mark(Transform& t) {
        if ((t.listedBy_ & used_) != used_) List(t);
    }
    void Forget(Transform& t);
    // For a watcher that made a change itself and needs no word of it.
    bool IsListed(int watcher, const Transform& t) const {
        return watcher >= 0 && watcher < kMaxWatchers && (t.listedBy_ & (1u << watcher));
    }
    void Unlist(int watcher, Transform& t);

    // How many times an object's layer was written in this world: a system
    // that keeps layers (the physics) compares them again only when it moved.
    uint64_t layerWrites() const { return layerWrites_; }
    void NoteLayerWrite() { ++layerWrites_; }

private:
    void List(Transform& t);

    uint8_t used_ = 0;  // a bit per watcher
    uint64_t layerWrites_ = 0;
    std::vector<Transform*> lists_[kMaxWatchers];
};

}  // namespace korveld
