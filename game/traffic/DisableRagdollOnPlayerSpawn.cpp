/*
 * Prepares a pedestrian's root in one pass: OnValidate, also called from Awake, gates the work on
 * doRun, and Run quiets the ragdoll and then adds missing components through Ensure. Components
 * already on the root keep their values.
 */
#include "game/traffic/DisableRagdollOnPlayerSpawn.h"

#include "engine/audio/AudioSource.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/traffic/AICharacterControl.h"
#include "game/traffic/DestroyTrafficObject.h"
#include "game/traffic/ThirdPersonCharacter.h"

namespace korveld {

KORVELD_COMPONENT(DisableRagdollOnPlayerSpawn);

namespace {

// Returns the existing component or a new one; added tells which, so that callers set defaults
// only on new ones.
template <class T>
T* Ensure(GameObject& o, bool& added) {
    T* c = o.GetComponent<T>();
    added = c == nullptr;
    return c ? c : o.AddComponent<T>();
}

}  // namespace

void DisableRagdollOnPlayerSpawn::OnValidate() {
    if (!doRun) return;
    // Cleared before the work, so a later call does nothing until doRun is set again.
    doRun = false;
    Run();
}

void DisableRagdollOnPlayerSpawn::Run() {
    GameObject& self = gameObject();
    // Walks the children and not the root, whose own body and capsule must stay in use. Passing
    // true includes inactive objects.
    for (Transform* child : self.transform().children()) {
        for (Rigidbody* body : child->gameObject().GetComponentsInChildren<Rigidbody>(true)) body->isKinematic = true;
        for (Collider* shape : child->gameObject().GetComponentsInChildren<Collider>(true)) {
            shape->isTrigger = false;
            shape->SetEnabled(false);
        }
    }
    bool added = false;
    Ensure<Animator>(self, added);
    Rigidbody* body = Ensure<Rigidbody>(self, added);
    // Each Ensure overwrites added, so it must be read before the next call.
    if (added) {
        body->mass = 70;
        body->drag = 1;
        body->angularDrag = 1;
        body->isKinematic = false;
    }
    Ensure<CapsuleCollider>(self, added);
    Ensure<NavMeshAgent>(self, added);
    auto* character = Ensure<ThirdPersonCharacter>(self, added);
    const GameObject* source = propertiesToCopyFrom.Get();
    // A character that was already there keeps its own footsteps, and without a source a new one
    // keeps its default list.
    if (added && source)
        if (auto* from = source->GetComponent<ThirdPersonCharacter>()) character->footstepSounds = from->footstepSounds;
    Ensure<DestroyTrafficObject>(self, added);
    Ensure<AudioSource>(self, added);
    auto* control = Ensure<AICharacterControl>(self, added);
    if (added && source)
        if (auto* from = source->GetComponent<AICharacterControl>()) control->deathSoundClips = from->deathSoundClips;
}

void DisableRagdollOnPlayerSpawn::Describe(ComponentType<DisableRagdollOnPlayerSpawn>& t) {
    t.Field("doRun", &DisableRagdollOnPlayerSpawn::doRun)
        .Field("propertiesToCopyFrom", &DisableRagdollOnPlayerSpawn::propertiesToCopyFrom)
        .Operation("OnValidate", &DisableRagdollOnPlayerSpawn::OnValidate);
}

}  // namespace korveld
