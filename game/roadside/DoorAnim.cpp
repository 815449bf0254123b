/*
 * Looks up the Animator once in Start, then sets its "open" bool from the player's trigger
 * contacts; without an Animator both handlers do nothing.
 */
#include "game/roadside/DoorAnim.h"

#include "engine/core/GameObject.h"
#include "game/roadside/PlayerContact.h"

namespace korveld {

KORVELD_COMPONENT(DoorAnim);

void DoorAnim::Start() { animator = gameObject().GetComponent<Animator>(); }

void DoorAnim::OnTriggerEnter(Collider& other) {
    if (animator && IsPlayer(other)) animator->SetBool("open", true);
}

void DoorAnim::OnTriggerExit(Collider& other) {
    if (animator && IsPlayer(other)) animator->SetBool("open", false);
}

}  // namespace korveld
