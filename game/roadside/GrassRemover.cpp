/*
 * Scans the open scenes on request and collects undersized objects whose name contains "Grass".
 */
#include "game/roadside/GrassRemover.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace korveld {

KORVELD_COMPONENT(GrassRemover);

void GrassRemover::Update() {
    // Clearing comes before the scan, so with both flags set the list holds this run's finds
    // alone. Without doClear, repeated runs append.
    if (doClear) grassObjectsWithDuplication.clear();
    if (!doRun) return;
    doRun = false;
    // Handles, not pointers: destroying a grass object takes its children with it.
    std::vector<Ref<GameObject>> all;
    World::Current().scenes().ForEachObject(
        [&](GameObject& o) {
            all.emplace_back(&o);
            return true;
        },
        true);
    Log::Error("GrassRemover: " + std::to_string(all.size()) + " objects in the open scenes");
    for (Ref<GameObject>& o : all) {
        // An object collected earlier may be gone by now, destroyed along with its parent in this
        // same loop.
        if (!o || o->destroyed() || o->name.find("Grass") == std::string::npos) continue;
        if (Vector3(o->transform().localScale).x >= kDuplicateScale) continue;
        grassObjectsWithDuplication.push_back(o);
        if (doDestroy) DestroyImmediate(o.Get());
    }
}

}  // namespace korveld
