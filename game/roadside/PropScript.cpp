/*
 * Switches a prop between standing and knocked. Both contact handlers go through Knock, which
 * refuses a prop that is already down, and so their effects come once per knock. Knock also books
 * the Restore that undoes it.
 */
#include "game/roadside/PropScript.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Haptics.h"
#include "game/roadside/CameraShake.h"
#include "game/roadside/PlayerContact.h"
#include "game/session/SoundManager.h"
#include "game/util/DebugExtensions.h"

namespace korveld {

KORVELD_COMPONENT(PropScript);

void PropScript::Describe(ComponentType<PropScript>& t) {
    t.Field("rb", &PropScript::rb)
        .Field("m_colliders", &PropScript::m_colliders)
        .Field("startPos", &PropScript::startPos)
        .Field("startRot", &PropScript::startRot)
        .Operation("Restore", &PropScript::Restore);
}

void PropScript::Start() {
    // The pose Restore returns to, so the prop must be in its proper place when Start runs.
    startPos = transform().position();
    startRot = transform().rotation();
    m_colliders.clear();
    for (Collider* c : gameObject().GetComponents<Collider>()) m_colliders.emplace_back(c);
}

void PropScript::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other) || !Knock()) return;
    SoundManager::Play(&SoundManager::hitClip);
}

void PropScript::OnCollisionEnter(const Collision& collision) {
    if (!IsPlayer(collision) || !Knock()) return;
    DebugExtensions::Log("StressReceiver at Props Script");
}

bool PropScript::Knock() {
    // Both are tested: a body assigned beforehand also blocks the knock, and knocked_ covers the
    // time until Restore.
    if (rb || knocked_) return false;
    knocked_ = true;
    rb = gameObject().AddComponent<Rigidbody>();
    Invoke([this] { Restore(); }, kRestoreSeconds);
    InduceCameraShake(kShake);
    Haptics::Play(HapticPattern::HeavyImpact);
    // Solid shapes let the new body rest on the ground and be pushed; as triggers they would pass
    // through everything.
    for (Ref<Collider>& c : m_colliders)
        if (c) c->isTrigger = false;
    return true;
}

void PropScript::Restore() {
    // Makes a call on a standing prop harmless, as Restore can also be invoked as an operation.
    if (!knocked_) return;
    knocked_ = false;
    transform().SetPositionAndRotation(startPos, startRot);
    if (rb) {
        // Destroy does not take effect until the end of the frame, so leftover motion could still
        // carry the prop away from its start pose.
        rb->SetVelocity(Vector3(0));
        rb->SetAngularVelocity(Vector3(0));
        Destroy(rb.Get());
    }
    rb.Reset();
    for (Ref<Collider>& c : m_colliders)
        if (c) c->isTrigger = true;
}

}  // namespace korveld
