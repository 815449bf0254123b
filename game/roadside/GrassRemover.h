// Authoring helper: finds grass objects placed twice (scaled below 0.7 on x)
// in the open scenes, lists them and, when asked, destroys them. Each flag
// acts in the next frame; doRun clears itself, doClear stays set.
#pragma once

#include "engine/core/Registry.h"

#include <vector>

namespace korveld {

class GrassRemover : public Component {
public:
    static constexpr float kDuplicateScale = 0.7f;

    bool doRun = false;
    bool doClear = false;
    bool doDestroy = false;
    std::vector<Ref<GameObject>> grassObjectsWithDuplication;

    void Update() override;

    static void Describe(ComponentType<GrassRemover>& t) {
        t.Field("doRun", &GrassRemover::doRun)
            .Field("doClear", &GrassRemover::doClear)
            .Field("doDestroy", &GrassRemover::doDestroy)
            .Field("grassObjectsWithDuplication", &GrassRemover::grassObjectsWithDuplication);
    }
};

}  // namespace korveld
