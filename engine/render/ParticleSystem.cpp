/*
 * Runs a particle effect without storing particles: Update only moves a few clocks, and
 * CollectSprites works out the live particles from them when asked. Play resets the clocks; Stop,
 * or the end of a cycle that does not loop, starts an afterglow that Update counts down. Direction
 * and speed come from a hash of the particle's number, so a particle keeps its course from frame
 * to frame.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(ParticleSystem);

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        // Resuming keeps the clocks, so the effect goes on where it froze. Pause acts only on a
        // playing system, so paused implies playing.
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        if (p.playing_) return;
        p.playing_ = true;
        p.time_ = 0;
        p.emitted_ = 0;
        p.sinceStop_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        // Only a running system starts the afterglow; a second Stop must not give the last
        // particles another lifetime.
        if (p.playing_) {
            p.afterglow_ = std::max(0.0f, p.startLifetime);
            p.sinceStop_ = 0;
        }
        p.playing_ = false;
        p.paused_ = false;
        p.time_ = 0;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.afterglow_ = 0; });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.paused_ = true;
    });
}

bool ParticleSystem::IsAlive() const { return playing_ || afterglow_ > 0; }

void ParticleSystem::OnEnable() {
    WorldService<RenderList>().Add(*this);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Stop comes first because it sets the afterglow that Clear then zeroes.
    Stop(false);
    Clear(false);
    if (RenderList* list = RenderList::Find()) list->Remove(*this);
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime() * std::max(0.0f, simulationSpeed);
    if (!playing_) {
        afterglow_ = std::max(0.0f, afterglow_ - dt);
        sinceStop_ += dt;
        return;
    }
    if (paused_) return;
    time_ += dt;
    emitted_ += dt;
    if (time_ < duration) return;
    if (loop && duration > 0) {
        // Keeps the overshoot: with duration 5, a time of 5.2 becomes 0.2. emitted_ is not
        // wrapped, so particles live on across the seam.
        time_ = std::fmod(time_, duration);
        return;
    }
    // A cycle that does not loop ends its emission on its own.
    playing_ = false;
    time_ = 0;
    afterglow_ = std::max(0.0f, startLifetime);
    sinceStop_ = 0;
}

namespace {
// A fixed pseudo-random value in 0..1 for particle n and channel k.
float Hash(uint32_t n, uint32_t k) {
    uint32_t h = n * 747796405u + k * 2891336453u + 1u;
    h = ((h >> ((h >> 28u) + 4u)) ^ h) * 277803737u;
    h = (h >> 22u) ^ h;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}
}  // namespace

void ParticleSystem::CollectSprites(std::vector<ParticleSprite>& out) const {
    if (!IsAlive() || rateOverTime <= 0 || startLifetime <= 0) return;
    // The emission clock: particle n was born at n / rate seconds of emission.
    const float now = emitted_ + (playing_ ? 0.0f : sinceStop_);
    const float life = startLifetime;
    const int64_t last = static_cast<int64_t>(std::floor(emitted_ * rateOverTime));
    int64_t first = static_cast<int64_t>(std::ceil((now - life) * rateOverTime));
    // At rate 20, life 5 and emitted_ 12, last is 240 and first is 140. A maxParticles of 50
    // raises first to 191, dropping the oldest.
    first = std::max<int64_t>(first, std::max<int64_t>(0, last - std::max(1, maxParticles) + 1));
    const glm::mat4& m = transform().localToWorldMatrix();
    const Vector3 origin(m[3]);
    const Vector3 up = glm::normalize(Vector3(m[1]) + Vector3(0, 1e-6f, 0));
    // The helper axis switches to x when up is nearly vertical, where a cross product with y would
    // shrink towards zero.
    const Vector3 side = glm::normalize(glm::abs(up.y) < 0.9f ? glm::cross(up, Vector3(0, 1, 0)) : glm::cross(up, Vector3(1, 0, 0)));
    const Vector3 other = glm::cross(up, side);
    const float cone = std::tan(std::clamp(spread, 0.0f, 89.0f) * math::kDeg2Rad);
    for (int64_t n = first; n <= last; ++n) {
        const float age = now - static_cast<float>(n) / rateOverTime;
        if (age < 0 || age > life) continue;
        const float t = age / life;
        const uint32_t id = static_cast<uint32_t>(n);
        // The square root spreads particles evenly over the cone's disc instead of crowding its
        // middle.
        const float angle = Hash(id, 1) * 6.2831853f, radius = std::sqrt(Hash(id, 2)) * cone;
        const Vector3 dir = glm::normalize(up + (side * std::cos(angle) + other * std::sin(angle)) * radius);
        const float speed = startSpeed * (0.75f + 0.5f * Hash(id, 3));
        ParticleSprite p;
        // 4.905 is half of 9.81, from the fall distance g * t² / 2.
        p.position = origin + dir * speed * age + Vector3(0, -4.905f * gravityModifier * age * age, 0);
        p.size = startSize + (endSize - startSize) * t;
        p.color = {startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
                   startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
        out.push_back(p);
    }
}

}  // namespace korveld
