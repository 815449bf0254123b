// A toll plaza: its barrier opens for every vehicle that enters and closes
// when the last one inside has left; the player's truck pays kToll coins on
// its first entry of the level and never again at this plaza. Traffic opens
// the barrier and pays nothing. The wallet's setter decides what a balance
// below the toll means.
#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Animator.h"

namespace korveld {

class ToolPlazaCounter : public Component {
public:
    static constexpr int kToll = 50;

    Ref<Animator> animator;  // the barrier, bool "open"
    int vehiclesCount = 0;   // colliders inside the plaza's volume
    bool isMoneyDeducted = false;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    static void Describe(ComponentType<ToolPlazaCounter>& t);

private:
    Sequence HideCoinsCutAnim();
};

}  // namespace korveld
