// Detail levels of an object: each level shows its renderers while the
// object's height on screen stays above the level's share of the screen.
#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Renderer.h"

#include <vector>

namespace korveld {

struct LOD {
    float screenRelativeTransitionHeight = 0;  // 0..1 of the screen height
    std::vector<Ref<Renderer>> renderers;
    static void Describe(StructType<LOD>& t) {
        t.Field("screenRelativeTransitionHeight", &LOD::screenRelativeTransitionHeight)
            .Field("renderers", &LOD::renderers);
    }
};

class LODGroup : public Component {
public:
    float size = 1;  // metres: the object's size the heights are measured with
    void SetLODs(const std::vector<LOD>& levels) { lods_ = levels; }
    const std::vector<LOD>& GetLODs() const { return lods_; }
    int lodCount() const { return static_cast<int>(lods_.size()); }
    // The level a camera shows: the first whose transition height the
    // object's height on screen reaches; -1 when it is smaller than them all
    // (nothing of it is drawn), 0 when there are no levels.
    int LevelFor(const glm::mat4& cameraToWorld, float fieldOfView, bool orthographic, float orthographicSize) const;

    void OnEnable() override;
    void OnDisable() override;
    // In files: "lods": [{"screenRelativeTransitionHeight": 0.1, "renderers": [{"ref": "Body"}]}, ...],
    // the levels from the most detailed down.
    static void Describe(ComponentType<LODGroup>& t) {
        t.Field("size", &LODGroup::size).Field("lods", &LODGroup::lods_);
    }

private:
    std::vector<LOD> lods_;
};

}  // namespace korveld
