#include "game/traffic/AICharacterControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/traffic/ThirdPersonCharacter.h"
#include "game/traffic/TrafficTypes.h"

namespace korveld {

KORVELD_COMPONENT(AICharacterControl);

void AICharacterControl::Awake() { RecordLimbs(); }

void AICharacterControl::RecordLimbs() {
    limbs_.clear();
    if (!playerRoot) return;
    std::vector<Transform*> stack{&playerRoot->transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        limbs_.push_back({&t->gameObject(), t->localPosition, t->localRotation});
        for (Transform* child : t->children()) stack.push_back(child);
    }
}

void AICharacterControl::Start() {
    agent = gameObject().GetComponentInChildren<NavMeshAgent>(true);
    character = gameObject().GetComponent<ThirdPersonCharacter>();
    // The agent moves the pedestrian; the character turns it.
    if (agent) agent->updateRotation = false;
}

void AICharacterControl::Update() {
    waitTime = traffic::MoveToward(waitTime, 0, Time::deltaTime());
    if (waitTime > 0) return;
    waitTime = recheckWaitTime;
    NavMeshAgent* walker = agent.Get();
    if (!walker || !walker->isActiveAndEnabled() || walker->pathPending()) return;
    MuckAbout();
    ThirdPersonCharacter* body = character.Get();
    if (!body) return;
    if (walker->remainingDistance() > walker->stoppingDistance)
        body->Move(walker->desiredVelocity() * 0.5f, false, false);
    else
        body->Move(Vector3(0), false, false);
}

void AICharacterControl::MuckAbout() {
    NavMeshAgent* walker = agent.Get();
    if (!walker) return;
    if (glm::length(walker->desiredVelocity()) < 0.1f) walker->SetDestination(GetRandomTargetPoint());
}

Vector3 AICharacterControl::GetRandomTargetPoint() {
    if (boundsSize < 0) {
        const NavTriangulation mesh = Navigation::CalculateTriangulation();
        Vector3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
        for (const Vector3& v : mesh.vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        minBoundsPoint = lo;
        maxBoundsPoint = hi;
        boundsSize = mesh.vertices.empty() ? 0 : glm::length(hi - lo);
    }
    const Vector3 here = transform().position();
    if (!(boundsSize > 0)) return here;
    const Vector3 drawn(Random::Range(minBoundsPoint.x, maxBoundsPoint.x),
                        Random::Range(minBoundsPoint.y, maxBoundsPoint.y),
                        Random::Range(minBoundsPoint.z, maxBoundsPoint.z));
    const int32_t areas = agent ? agent->areaMask : 1;
    if (auto hit = Navigation::SamplePosition(drawn, boundsSize / 100, areas)) return hit->position;
    return here;
}

void AICharacterControl::OnCollisionEnter(const Collision& collision) {
    if (dead_ || !collision.collider || !collision.collider->gameObject().CompareTag(traffic::kVehicleTag)) return;
    Rigidbody* other = collision.rigidbody;
    if (other && glm::length(other->velocity()) > hitSpeedToDie) {
        hitVelocity_ = other->velocity();
        DeathOnHit();
    }
}

void AICharacterControl::DeathOnHit() {
    SetEnabled(false);
    dead_ = true;
    GameObject& self = gameObject();
    if (Rigidbody* body = self.GetComponent<Rigidbody>()) body->isKinematic = true;
    if (Collider* collider = self.GetComponent<Collider>()) collider->isTrigger = true;
    if (Animator* animator = self.GetComponent<Animator>()) animator->SetEnabled(false);
    if (agent) agent->SetEnabled(false);
    if (character) character->SetEnabled(false);
    DisableRagdoll(true);
    // The limbs fly on with the vehicle that struck them and topple over it;
    // struck by nothing (a scripted death) they fall backwards.
    Vector3 push = hitVelocity_;
    push.y = 0;
    const Vector3 away = glm::length(push) > 0.1f ? glm::normalize(push) : -transform().forward();
    for (Rigidbody* limb :
         playerRoot ? playerRoot->GetComponentsInChildren<Rigidbody>(true) : std::vector<Rigidbody*>{}) {
        limb->SetVelocity(hitVelocity_ * 0.8f + Vector3(0, 1, 0));
        limb->SetAngularVelocity(glm::cross(Vector3(0, 1, 0), away) * kToppleRate);
    }
    hitVelocity_ = Vector3(0);
    if (!deathSoundClips.empty()) {
        const AudioClipPtr& cry = deathSoundClips[Random::Range(0, static_cast<int>(deathSoundClips.size()))];
        if (AudioSource* source = self.GetComponent<AudioSource>()) {
            source->clip = cry;
            if (source->isActiveAndEnabled()) source->Play();
        }
    }
    ++deaths_;
}

void AICharacterControl::ReInitializeAfterDeath() {
    SetEnabled(true);
    dead_ = false;
    GameObject& self = gameObject();
    if (Rigidbody* body = self.GetComponent<Rigidbody>()) body->isKinematic = false;
    if (Collider* collider = self.GetComponent<Collider>()) collider->isTrigger = false;
    if (Animator* animator = self.GetComponent<Animator>()) animator->SetEnabled(true);
    if (!agent) agent = self.GetComponentInChildren<NavMeshAgent>(true);
    if (agent) agent->SetEnabled(true);
    if (character) character->SetEnabled(true);
    DisableRagdoll(false);
}

void AICharacterControl::DisableRagdoll(bool on) {
    if (!playerRoot) return;
    if (!on)
        for (LimbPose& pose : limbs_)
            if (pose.limb) {
                // Through the setters, so the physics sees the move.
                Transform& t = pose.limb->transform();
                const Transform* parent = t.parent();
                t.SetPosition(parent ? parent->TransformPoint(pose.position) : pose.position);
                t.SetRotation(parent ? parent->rotation() * pose.rotation : pose.rotation);
            }
    for (Rigidbody* body : playerRoot->GetComponentsInChildren<Rigidbody>(true)) body->isKinematic = !on;
    for (Collider* collider : playerRoot->GetComponentsInChildren<Collider>(true)) collider->SetEnabled(on);
}

void AICharacterControl::Describe(ComponentType<AICharacterControl>& t) {
    t.Field("playerRoot", &AICharacterControl::playerRoot)
        .Field("deathSoundClips", &AICharacterControl::deathSoundClips)
        .Field("findTarget", &AICharacterControl::findTarget)
        .Field("hitSpeedToDie", &AICharacterControl::hitSpeedToDie)
        .Field("recheckWaitTime", &AICharacterControl::recheckWaitTime)
        .Operation("MuckAbout", &AICharacterControl::MuckAbout)
        .Operation("DeathOnHit", &AICharacterControl::DeathOnHit)
        .Operation("ReInitializeAfterDeath", &AICharacterControl::ReInitializeAfterDeath);
}

}  // namespace korveld
