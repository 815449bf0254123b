/*
 * Fires the "isDead" trigger on each collision with the player, looking up the Animator at that
 * moment and doing nothing without one.
 */
#include "game/roadside/PoliceHitDetect.h"

#include "engine/core/GameObject.h"
#include "engine/render/Animator.h"
#include "game/roadside/PlayerContact.h"

namespace korveld {

KORVELD_COMPONENT(PoliceHitDetect);

void PoliceHitDetect::OnCollisionEnter(const Collision& collision) {
    if (!IsPlayer(collision)) return;
    if (Animator* animator = gameObject().GetComponent<Animator>()) animator->SetTrigger("isDead");
}

}  // namespace korveld
