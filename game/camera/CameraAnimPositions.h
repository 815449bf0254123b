// One camera flight of a level: from startPos to endPos, each a point whose
// position and rotation count. The level's list of them lives in LevelInfo;
// CameraFly flies them in order.
#pragma once

#include "engine/core/FieldIO.h"
#include "engine/core/GameObject.h"

namespace korveld {

struct CameraAnimPositions {
    Ref<GameObject> startPos;
    Ref<GameObject> endPos;
    static void Describe(StructType<CameraAnimPositions>& t) {
        t.Field("startPos", &CameraAnimPositions::startPos).Field("endPos", &CameraAnimPositions::endPos);
    }
};

}  // namespace korveld
