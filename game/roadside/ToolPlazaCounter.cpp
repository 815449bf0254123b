/*
 * Counts colliders in the plaza's volume to work the barrier, and charges the player once. Every
 * entry raises the count and opens the barrier, whoever it is; the payment follows only for an
 * object whose root carries the player's tag.
 */
#include "game/roadside/ToolPlazaCounter.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/data/Data_Container.h"
#include "game/session/GameManager.h"
#include "game/session/SoundManager.h"
#include "game/session/StaticObjects.h"

namespace korveld {

KORVELD_COMPONENT(ToolPlazaCounter);

void ToolPlazaCounter::Describe(ComponentType<ToolPlazaCounter>& t) {
    t.Field("animator", &ToolPlazaCounter::animator)
        .Field("vehiclesCount", &ToolPlazaCounter::vehiclesCount)
        .Field("isMoneyDeducted", &ToolPlazaCounter::isMoneyDeducted);
}

void ToolPlazaCounter::OnTriggerEnter(Collider& other) {
    if (animator) animator->SetBool("open", true);
    ++vehiclesCount;
    // The tag is read from the root of the hierarchy, so a collider on a child of the truck also
    // counts. The flag stops the truck's further colliders from paying again.
    if (isMoneyDeducted || !other.transform().root().gameObject().CompareTag(StaticObjects::PlayerTag)) return;
    isMoneyDeducted = true;
    Data_Container& wallet = Data_Container::Get();
    // A balance of 120 becomes 70.
    wallet.SetCoins(wallet.Coins() - kToll);
    SoundManager::Play(&SoundManager::cashDeducted);
    if (GameManager* gm = GameManager::Instance(); gm && gm->coinsCutAnim) {
        gm->coinsCutAnim->SetActive(true);
        StartSequence(HideCoinsCutAnim());
    }
}

void ToolPlazaCounter::OnTriggerExit(Collider&) {
    // An exit without its entry (a collider switched on inside the volume)
    // must not leave the count below zero, or the barrier would never close again.
    if (vehiclesCount > 0) --vehiclesCount;
    // With two colliders inside, the first exit leaves 1 and the barrier open; the second brings
    // it down.
    if (vehiclesCount == 0 && animator) animator->SetBool("open", false);
}

Sequence ToolPlazaCounter::HideCoinsCutAnim() {
    co_await Seconds(1.5);
    // Fetched again, because the manager or its animation object may have gone during the wait.
    if (GameManager* gm = GameManager::Instance(); gm && gm->coinsCutAnim) gm->coinsCutAnim->SetActive(false);
}

}  // namespace korveld
