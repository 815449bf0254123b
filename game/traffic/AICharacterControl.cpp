/*
 * Walks one pedestrian between random points of the navigation mesh and turns it into a ragdoll
 * when it dies. Update counts down to a walking tick; on each, ChooseWalk decides between the
 * crowd agent and the pedestrian's own list of corners, and the chosen walk then moves it.
 * inCrowd_ marks the slot this pedestrian holds in the shared crowdHumans count, so whatever
 * clears the flag also gives the slot back. Death disables the component and
 * ReInitializeAfterDeath reverses it, using the limb poses recorded in Awake.
 */
#include "game/traffic/AICharacterControl.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/ThirdPersonCharacter.h"
#include "game/traffic/TrafficTypes.h"

namespace korveld {

KORVELD_COMPONENT(AICharacterControl);

void AICharacterControl::Awake() { RecordLimbs(); }

// Walks the limb tree with an explicit stack. A child is pushed only after its parent was
// recorded, so parents come before their children in limbs_; DisableRagdoll relies on that order
// when it restores world poses.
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

// Time is added up every frame but spent only on ticks. With a recheckWaitTime of 0.1 and frames
// of 0.04 s, waitTime goes 0.06, 0.02, 0, so the tick comes on the third frame and tickDt is 0.12,
// the time really passed, not 0.1.
void AICharacterControl::Update() {
    sinceTick_ += Time::deltaTime();
    waitTime = traffic::MoveToward(waitTime, 0, Time::deltaTime());
    if (waitTime > 0) return;
    waitTime = recheckWaitTime;
    const float tickDt = sinceTick_;
    sinceTick_ = 0;
    ChooseWalk();
    NavMeshAgent* walker = agent.Get();
    if (walker && !inCrowd_ && !dead_) {
        WalkAlone(*walker, tickDt);
        return;
    }
    // While a path is pending the tick ends here, so MuckAbout cannot replace a target that is
    // still being worked out.
    if (!walker || !walker->isActiveAndEnabled() || walker->pathPending()) return;
    MuckAbout();
    ThirdPersonCharacter* body = character.Get();
    if (!body) return;
    if (walker->remainingDistance() > walker->stoppingDistance)
        body->Move(walker->desiredVelocity() * 0.5f, false, false);
    else
        body->Move(Vector3(0), false, false);
}

// Gives the crowd slot back when the component goes off. The agent itself is left as it is, which
// is why ChooseWalk also looks at walker->enabled() and not at inCrowd_ alone.
void AICharacterControl::OnDisable() {
    if (!inCrowd_) return;
    inCrowd_ = false;
    if (AIContoller* settings = AIContoller::Instance()) settings->crowdHumans = std::max(0, settings->crowdHumans - 1);
}

// Without settings, a player or a positive crowdRadius, near stays true and the pedestrian joins
// the crowd with no limit checked.
void AICharacterControl::ChooseWalk() {
    NavMeshAgent* walker = agent.Get();
    if (!walker || dead_) return;
    AIContoller* settings = AIContoller::Instance();
    bool near = true;
    if (settings && settings->player && crowdRadius > 0) {
        const Vector3 d = settings->player->transform().position() - transform().position();
        // Distance on the ground plane, squared to spare the root; height is ignored. With a
        // radius of 260, an offset of 100 by 240 gives 67600, exactly 260 squared, and still
        // counts as near.
        near = d.x * d.x + d.z * d.z <= crowdRadius * crowdRadius;
        // A full crowd only turns away newcomers. Those already in it keep their slot until they
        // get too far away or are disabled.
        if (near && !inCrowd_ && settings->crowdHumans >= settings->maxCrowdHumans) near = false;
    }
    if (near && !inCrowd_)
        JoinCrowd(*walker);
    else if (!near && (inCrowd_ || walker->enabled()))
        LeaveCrowd(*walker);
}

void AICharacterControl::JoinCrowd(NavMeshAgent& walker) {
    // Where it stands now, heading for where its own path was going.
    const bool going = corner_ < corners_.size();
    // Copied out before corners_ is cleared below. The zero vector is a filler that is never used
    // as a destination, since SetDestination runs only when going is true.
    const Vector3 target = going ? corners_.back() : Vector3(0);
    walker.SetEnabled(true);
    walker.Warp(transform().position());
    if (going) walker.SetDestination(target);
    corners_.clear();
    corner_ = 0;
    SetBodies(true);
    inCrowd_ = true;
    if (AIContoller* settings = AIContoller::Instance()) ++settings->crowdHumans;
}

void AICharacterControl::LeaveCrowd(NavMeshAgent& walker) {
    // The distance left and the destination are read before the agent is switched off, so the same
    // target can be planned again as an own path. An agent that had already arrived gets no path,
    // and WalkAlone then draws a new target.
    const bool going = walker.enabled() && walker.remainingDistance() > walker.stoppingDistance;
    const Vector3 target = walker.destination();
    walker.SetEnabled(false);
    SetBodies(false);
    if (inCrowd_) {
        inCrowd_ = false;
        if (AIContoller* settings = AIContoller::Instance())
            settings->crowdHumans = std::max(0, settings->crowdHumans - 1);
    }
    corners_.clear();
    corner_ = 0;
    if (going) PlanPath(target);
}

void AICharacterControl::SetBodies(bool on) {
    // Far from the player nothing meets it (the traffic there is kinematic
    // too): its bodies and its own collider leave the physics world.
    GameObject& self = gameObject();
    if (Collider* collider = self.GetComponent<Collider>()) collider->SetEnabled(on);
    for (Rigidbody* body : self.GetComponentsInChildren<Rigidbody>(true)) body->SetEnabled(on);
}

// On failure the corner list stays empty, so the pedestrian stands still and WalkAlone tries
// another target on its next tick.
void AICharacterControl::PlanPath(const Vector3& target) {
    corners_.clear();
    corner_ = 0;
    NavPath path;
    const int32_t areas = agent ? agent->areaMask : 1;
    if (!Navigation::CalculatePath(transform().position(), target, areas, path)) return;
    // The first corner is where it stands.
    corners_.assign(path.corners.begin() + (path.corners.empty() ? 0 : 1), path.corners.end());
}

// Spends one tick's distance along the corners, passing several if it reaches them. At speed 2 and
// dt 0.1 the step is 0.2: a corner 0.05 away uses up 0.05 and the remaining 0.15 goes towards the
// next.
void AICharacterControl::WalkAlone(NavMeshAgent& walker, float dt) {
    // As in the crowd: at its target (no speed wanted) it draws a new one.
    if (corner_ >= corners_.size()) PlanPath(GetRandomTargetPoint());
    Vector3 p = transform().position();
    Vector3 wanted(0);
    float step = walker.speed * dt;
    while (corner_ < corners_.size()) {
        const Vector3 to = corners_[corner_] - p;
        const float length = glm::length(to);
        const bool last = corner_ + 1 == corners_.size();
        // Only the last corner honours the stopping distance; corners before it are walked right
        // up to. The small floor lets arrival register even when stoppingDistance is 0.
        if (last && length <= std::max(walker.stoppingDistance, 1e-3f)) {
            corner_ = corners_.size();
            break;
        }
        wanted = to / length * walker.speed;
        if (length > step) {
            p += to / length * step;
            break;
        }
        p = corners_[corner_];
        step -= length;
        ++corner_;
    }
    transform().SetPosition(p);
    // The same half scale as the crowd branch of Update, so the character gets like input in both
    // walks.
    if (ThirdPersonCharacter* body = character.Get()) body->Move(wanted * 0.5f, false, false);
}

void AICharacterControl::MuckAbout() {
    NavMeshAgent* walker = agent.Get();
    if (!walker) return;
    if (glm::length(walker->desiredVelocity()) < 0.1f) walker->SetDestination(GetRandomTargetPoint());
}

Vector3 AICharacterControl::GetRandomTargetPoint() {
    if (boundsSize < 0) {
        // The box is the same for every pedestrian of the world: the settings
        // keep it for the mesh it was read from, so a city of thousands walks
        // the mesh's triangles once, not once each.
        AIContoller* settings = AIContoller::Instance();
        const uint32_t generation = WorldService<NavigationSystem>().mesh().Generation();
        if (!settings || settings->navBounds.generation != generation || !settings->navBounds.known) {
            const NavTriangulation mesh = Navigation::CalculateTriangulation();
            // Starting inside out lets the first vertex set both corners. With no vertices the box
            // stays infinite, but its size is set to 0 and the check below returns before anything
            // is drawn from it.
            Vector3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
            for (const Vector3& v : mesh.vertices) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            minBoundsPoint = lo;
            maxBoundsPoint = hi;
            boundsSize = mesh.vertices.empty() ? 0 : glm::length(hi - lo);
            if (settings) settings->navBounds = {true, generation, lo, hi, boundsSize};
        } else {
            minBoundsPoint = settings->navBounds.min;
            maxBoundsPoint = settings->navBounds.max;
            boundsSize = settings->navBounds.size;
        }
    }
    const Vector3 here = transform().position();
    if (!(boundsSize > 0)) return here;
    const Vector3 drawn(Random::Range(minBoundsPoint.x, maxBoundsPoint.x),
                        Random::Range(minBoundsPoint.y, maxBoundsPoint.y),
                        Random::Range(minBoundsPoint.z, maxBoundsPoint.z));
    const int32_t areas = agent ? agent->areaMask : 1;
    // The search radius is a hundredth of the diagonal: a flat box of 300 by 400 has a diagonal of
    // 500, so a mesh point within 5 of the draw is accepted.
    if (auto hit = Navigation::SamplePosition(drawn, boundsSize / 100, areas)) return hit->position;
    return here;
}

void AICharacterControl::OnCollisionEnter(const Collision& collision) {
    if (dead_ || !collision.collider || !collision.collider->gameObject().CompareTag(traffic::kVehicleTag)) return;
    Rigidbody* other = collision.rigidbody;
    // Only the vehicle's own speed counts, so walking into a parked car does not kill.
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
    // Must come before the velocities are set, because a kinematic body is not driven by them.
    DisableRagdoll(true);
    // The limbs fly on with the vehicle that struck them and topple over it;
    // struck by nothing (a scripted death) they fall backwards.
    Vector3 push = hitVelocity_;
    push.y = 0;
    const Vector3 away = glm::length(push) > 0.1f ? glm::normalize(push) : -transform().forward();
    for (Rigidbody* limb :
         playerRoot ? playerRoot->GetComponentsInChildren<Rigidbody>(true) : std::vector<Rigidbody*>{}) {
        limb->SetVelocity(hitVelocity_ * 0.8f + Vector3(0, 1, 0));
        // Up cross away gives the axis that tips the top towards away. For a hit of 10 along +z
        // the limbs get velocity (0, 1, 8) and spin (4, 0, 0).
        limb->SetAngularVelocity(glm::cross(Vector3(0, 1, 0), away) * kToppleRate);
    }
    // Cleared so that a later scripted death does not reuse this hit.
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
    // Looks the agent up again in case this runs before Start has found it.
    if (!agent) agent = self.GetComponentInChildren<NavMeshAgent>(true);
    if (character) character->SetEnabled(true);
    DisableRagdoll(false);
    // The agent is enabled by joining the crowd near the player; far away it
    // stays off and the pedestrian walks alone.
    corners_.clear();
    corner_ = 0;
    // Comes last, since ChooseWalk does nothing while dead_ is set.
    ChooseWalk();
}

// Passing true makes the limbs physical and turns their colliders on; false restores the recorded
// poses and makes them kinematic again.
void AICharacterControl::DisableRagdoll(bool on) {
    if (!playerRoot) return;
    if (!on)
        for (LimbPose& pose : limbs_)
            if (pose.limb) {
                // Through the setters, so the physics sees the move.
                Transform& t = pose.limb->transform();
                const Transform* parent = t.parent();
                // The recorded pose is local, so it is converted through the parent, which was
                // already restored because parents come first in limbs_.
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
        .Field("crowdRadius", &AICharacterControl::crowdRadius)
        .Operation("MuckAbout", &AICharacterControl::MuckAbout)
        .Operation("DeathOnHit", &AICharacterControl::DeathOnHit)
        .Operation("ReInitializeAfterDeath", &AICharacterControl::ReInitializeAfterDeath);
}

}  // namespace korveld
