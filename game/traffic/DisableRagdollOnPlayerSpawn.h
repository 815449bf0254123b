// The pedestrian set-up helper for authoring: run on a pedestrian's root (its
// settings edited with doRun set, or the object loaded so), it switches the
// ragdoll off (every body under the root kinematic, every collision shape
// under it solid but disabled) and gives the root what a traffic pedestrian
// needs, adding only what is missing: animator, body (70 kg, drag 1, angular
// drag 1), capsule, navigation agent, walking character (footsteps copied
// from propertiesToCopyFrom), despawner, audio source and the pedestrian
// controller (death cries copied from propertiesToCopyFrom). Then doRun is cleared.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace korveld {

class DisableRagdollOnPlayerSpawn : public Component {
public:
    bool doRun = false;
    Ref<GameObject> propertiesToCopyFrom;  // a finished pedestrian to copy the sound lists from

    // The settings were edited: runs the set-up when doRun is set.
    void OnValidate();
    void Awake() override { OnValidate(); }

    static void Describe(ComponentType<DisableRagdollOnPlayerSpawn>& t);

private:
    void Run();
};

}  // namespace korveld
