// The mode panel: Career or Open World. Open World opens once the fifth
// Career level has been unlocked (the level outcome announces it then), or
// when the player already has Open World progress; until then its button
// shows a lock badge, and pressing it opens the lock panel and changes
// nothing. Career is always open.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace korveld {

class ModeSelection : public Component {
public:
    Ref<GameObject> mainPanel, modeLockPanel, vehicleSelectionPanel, levelSelectionPanel;
    Ref<GameObject> openWorldLockBadge;  // over the Open World button while it is locked

    void OnEnable() override;

    void SelectMode(int i);
    void Back();
    void DisableModeLockPanel();

    static bool IsOpenWorldUnlocked();

    static void Describe(ComponentType<ModeSelection>& t);
};

}  // namespace korveld
