// The route line drawn on the navigation mesh from the driven vehicle toward
// the next map point, redrawn five times a second while doRun is set.
#pragma once

#include "engine/nav/NavPath.h"
#include "engine/render/LineRenderer.h"
#include "game/util/Singleton.h"

namespace korveld {

class LineRendererMapDrawer : public Singleton<LineRendererMapDrawer> {
public:
    Ref<GameObject> startPoint, endPoint;
    NavPath path;
    Ref<LineRenderer> lineRenderer;
    bool isPathFound = false;
    int32_t layerNo = 1;  // area mask: walkable ground
    float waitTimeToUpdate = 0.2f;
    bool doRun = true;
    float timePassed = 1;

    void Start() override;
    void Update() override;
    void SetNewEndPoint(GameObject* point) { endPoint = point; }

    static constexpr float kLineHeight = 1.2f;  // corners are raised so the line sits above the road
    static void Describe(ComponentType<LineRendererMapDrawer>& t);
};

}  // namespace korveld
