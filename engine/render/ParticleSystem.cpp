#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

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
        if (p.paused_) {
            p.paused_ = false;
            return;
        }
        if (p.playing_) return;
        p.playing_ = true;
        p.time_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.playing_) p.afterglow_ = std::max(0.0f, p.startLifetime);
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
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false);
    Clear(false);
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime() * std::max(0.0f, simulationSpeed);
    if (!playing_) {
        afterglow_ = std::max(0.0f, afterglow_ - dt);
        return;
    }
    if (paused_) return;
    time_ += dt;
    if (time_ < duration) return;
    if (loop && duration > 0) {
        time_ = std::fmod(time_, duration);
        return;
    }
    // A cycle that does not loop ends its emission on its own.
    playing_ = false;
    time_ = 0;
    afterglow_ = std::max(0.0f, startLifetime);
}

}  // namespace korveld
