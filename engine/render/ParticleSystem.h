// ParticleSystem: an effect that emits for a while (sprays, smoke, confetti).
// The model keeps whether it plays and for how long, in game time (an effect
// freezes at time scale 0). A looping system plays until stopped; one that
// does not loop stops by itself once `duration` has passed. Its particles
// outlive the emission by `startLifetime` unless cleared.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <vector>

namespace korveld {

// One particle as the drawing code shows it: a camera-facing square.
struct ParticleSprite {
    Vector3 position{0, 0, 0};  // world, metres
    float size = 0;             // metres across
    Color color;
};

class ParticleSystem : public Component {
public:
    float duration = 5;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;  // plays whenever its object becomes active
    float startLifetime = 5;  // seconds a particle lives
    float simulationSpeed = 1;
    // How the particles look: emitted from the object along its up axis within
    // a cone of `spread` degrees, at `startSpeed`, pulled down by gravity times
    // `gravityModifier`, fading from startColor to endColor and growing from
    // startSize to endSize over their life.
    float rateOverTime = 20;  // particles a second
    float startSpeed = 2;     // m/s
    float startSize = 0.4f, endSize = 1.2f;  // metres
    float spread = 20;        // degrees, half the cone
    float gravityModifier = 0;
    Color startColor{0.8f, 0.8f, 0.8f, 0.8f}, endColor{0.6f, 0.6f, 0.6f, 0.0f};
    int maxParticles = 200;

    // The particles alive now, appended to `out`. Positions follow from the
    // emission clock alone, so a frozen game shows frozen particles.
    void CollectSprites(std::vector<ParticleSprite>& out) const;

    // Starts from the beginning unless already playing; withChildren also plays
    // the systems on child objects, as the effects are built of several.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true);
    // Removes the particles already emitted.
    void Clear(bool withChildren = true);
    void Pause(bool withChildren = true);

    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && !paused_; }
    // Playing, or particles from an earlier emission still live.
    bool IsAlive() const;
    // Seconds into the current cycle.
    float time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Describe(ComponentType<ParticleSystem>& t) {
        t.Field("duration", &ParticleSystem::duration)
            .Field("loop", &ParticleSystem::loop)
            .Field("playOnAwake", &ParticleSystem::playOnAwake)
            .Field("startLifetime", &ParticleSystem::startLifetime)
            .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
            .Field("rateOverTime", &ParticleSystem::rateOverTime)
            .Field("startSpeed", &ParticleSystem::startSpeed)
            .Field("startSize", &ParticleSystem::startSize)
            .Field("endSize", &ParticleSystem::endSize)
            .Field("spread", &ParticleSystem::spread)
            .Field("gravityModifier", &ParticleSystem::gravityModifier)
            .Field("startColor", &ParticleSystem::startColor)
            .Field("endColor", &ParticleSystem::endColor)
            .Field("maxParticles", &ParticleSystem::maxParticles)
            .Operation("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::PlayAll))
            .Operation("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::StopAll))
            .Operation("Clear", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::ClearAll));
    }

private:
    template <class F>
    void ForEach(bool withChildren, F&& f);
    void PlayAll() { Play(true); }
    void StopAll() { Stop(true); }
    void ClearAll() { Clear(true); }

    bool playing_ = false, paused_ = false;
    float time_ = 0;
    float afterglow_ = 0;  // seconds the last particles still live after emission stopped
    float emitted_ = 0;    // seconds of emission since the last Play, across cycles
    float sinceStop_ = 0;  // seconds since emission stopped, while particles live on
};

}  // namespace korveld
