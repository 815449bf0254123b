// Authoring helper: builds a detail-level group from the renderers below the
// object, one level per renderer, with the given screen-relative heights.
#pragma once

#include "engine/render/LODGroup.h"

#include <vector>

namespace korveld {

class LODTestingScript : public Component {
public:
    bool doDestroyScriptAfterDone = true;
    Ref<LODGroup> lODGroup;
    std::vector<float> scaleList{0.16f, 0.02f};
    float objectSizeToSet = 0;
    std::vector<LOD> lods;

    void CalculateLODs();
    static void Describe(ComponentType<LODTestingScript>& t) {
        t.Field("doDestroyScriptAfterDone", &LODTestingScript::doDestroyScriptAfterDone)
            .Field("scaleList", &LODTestingScript::scaleList)
            .Field("objectSizeToSet", &LODTestingScript::objectSizeToSet)
            .Operation("CalculateLODs", &LODTestingScript::CalculateLODs);
    }
};

}  // namespace korveld
