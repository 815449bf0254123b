// The tween engine: eases a property of an object from its value when the
// tween starts to a target over a duration: scale, world position, a UI
// element's anchored position, Euler rotation, a turn around an axis, the
// alpha of a world object's renderers or of a UI graphic, a canvas group's
// alpha. One engine per world, stepped once a frame after LateUpdate.
//
// Rules callers rely on:
//   - the start value is read when the tween starts, after its delay;
//   - game-time tweens stand still at time scale 0; tweens that ignore the
//     time scale advance by the frame's real time;
//   - a tween whose object (or target component) has been destroyed ends
//     quietly: no update, no completion, no error;
//   - callbacks run on the main thread inside the engine's step; a tween made
//     or cancelled from a callback takes effect at once and is first
//     advanced in the next frame;
//   - a handle is valid while its world lives; a handle to a finished tween
//     does nothing.
#pragma once

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korveld {

class CanvasGroup;
class GameObject;
class Graphic;
class RectTransform;
class Renderer;
class TweenEngine;
struct TweenRecord;  // TweenRecord.h: what the engine keeps per tween

enum class LoopMode {
    Once,      // plays one time and completes
    Repeat,    // starts over from the start value
    PingPong,  // runs back and forth
};
KORVELD_ENUM_NAMES(LoopMode, {LoopMode::Once, "Once"}, {LoopMode::Repeat, "Repeat"}, {LoopMode::PingPong, "PingPong"})

// A handle to one tween, for setting it up right after it was made.
class Tween {
public:
    Tween() = default;

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetIgnoreTimeScale(bool ignore);
    // count: runs (a ping-pong run is one way); below 1 runs forever. Once ignores count.
    Tween& SetLoop(LoopMode mode, int count = -1);
    Tween& SetDestroyOnComplete(bool destroy);
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void(const Vector3&)> fn);  // vector tweens
    Tween& OnUpdate(std::function<void(float)> fn);           // alpha tweens
    Tween& OnComplete(std::function<void()> fn);

    bool IsRunning() const;
    // Ends it where it is, with no completion.
    void Cancel();

private:
    friend class TweenEngine;
    Tween(TweenEngine* engine, uint32_t slot, uint32_t generation)
        : engine_(engine), slot_(slot), generation_(generation) {}
    TweenRecord* Find() const;

    TweenEngine* engine_ = nullptr;
    uint32_t slot_ = 0, generation_ = 0;
};

class TweenEngine : public WorldSystem {
public:
    // The current world's engine.
    static TweenEngine& Of() { return WorldService<TweenEngine>(); }

    Tween Scale(GameObject& object, const Vector3& to, float seconds);
    Tween Move(GameObject& object, const Vector3& worldTo, float seconds);
    Tween MoveAnchored(RectTransform& rect, const Vector2& to, float seconds);
    Tween Rotate(GameObject& object, const Vector3& eulerTo, float seconds);
    // Turns the object by `degrees` about `axis` (its own space) over the time.
    Tween RotateAround(GameObject& object, const Vector3& axis, float degrees, float seconds);
    // The alpha of the object's renderers' own materials.
    Tween Alpha(GameObject& object, float to, float seconds);
    // The alpha of a UI graphic's colour (an image, a text).
    Tween Alpha(Graphic& graphic, float to, float seconds);
    Tween Alpha(CanvasGroup& group, float to, float seconds);

    // Ends every tween of the object, with no completion; the number ended.
    int CancelAll(const GameObject& object);
    bool IsTweening(const GameObject& object) const;
    int runningCount() const { return running_; }

    // One step: game-time tweens by scaledSeconds, the others by realSeconds.
    void Advance(float scaledSeconds, float realSeconds);
    void LateFrame() override;

private:
    friend class Tween;
    Tween Make(TweenRecord&& record);
    TweenRecord* Find(uint32_t slot, uint32_t generation);
    void Free(uint32_t slot);

    std::vector<TweenRecord> records_;
    std::vector<uint32_t> free_;
    int running_ = 0;

public:
    TweenEngine();
    ~TweenEngine() override;
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;
};

}  // namespace korveld
