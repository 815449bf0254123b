// A door or barrier that opens while the player's truck is in its volume
// (bool "open" of its own animation controller).
#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Animator.h"

namespace korveld {

class DoorAnim : public Component {
public:
    Ref<Animator> animator;  // taken from its own object at the first activation

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ComponentType<DoorAnim>& t) { t.Field("animator", &DoorAnim::animator); }
};

}  // namespace korveld
