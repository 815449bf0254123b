/*
 * Rebuilds the LODGroup on the same object from the renderers found through it. CalculateLODs
 * makes its checks first, so a failed one leaves the group's levels as they were, then pairs
 * renderer i with height i and hands the list over. After a success the component can remove
 * itself.
 */
#include "game/camera/LODTestingScript.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"

namespace korveld {

KORVELD_COMPONENT(LODTestingScript);

void LODTestingScript::CalculateLODs() {
    lODGroup = gameObject().GetComponent<LODGroup>();
    if (!lODGroup) {
        Log::Error("LODTestingScript on \"" + gameObject().name + "\" needs an LODGroup on the same object");
        return;
    }
    std::vector<Renderer*> renderers = gameObject().GetComponentsInChildren<Renderer>(true);
    // Each renderer needs its own height: with the default two heights a third renderer is
    // refused, while spare heights go unused.
    if (renderers.size() > scaleList.size()) {
        Log::Error("LODTestingScript on \"" + gameObject().name + "\": " + std::to_string(renderers.size()) +
                   " renderers but only " + std::to_string(scaleList.size()) + " heights in scaleList");
        return;
    }
    if (objectSizeToSet > 0) lODGroup->size = objectSizeToSet;
    lods.clear();
    for (size_t i = 0; i < renderers.size(); ++i) {
        LOD level;
        level.screenRelativeTransitionHeight = scaleList[i];
        level.renderers = {renderers[i]};
        lods.push_back(level);
    }
    lODGroup->SetLODs(lods);
    if (doDestroyScriptAfterDone) Destroy(this);
}

}  // namespace korveld
