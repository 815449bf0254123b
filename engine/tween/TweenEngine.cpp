/*
 * Keeps tweens in a vector of reusable slots and moves them on once per step. The factory methods
 * fill a record and pass it to Make, which returns a handle of slot and generation; the handle's
 * setters look the record up afresh on each call. Advance then waits out the delay, reads the
 * start value, applies the eased value, runs callbacks and either rewinds the record for another
 * run or frees it. Since callbacks can change the vector or free the slot, no record reference may
 * be used across one.
 */
#include "engine/tween/TweenEngine.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenRecord.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace korveld {
namespace {

bool NeedsTarget(TweenKind kind) {
    return kind == TweenKind::MoveAnchored || kind == TweenKind::AlphaGraphic || kind == TweenKind::AlphaGroup;
}

bool IsAlpha(TweenKind kind) {
    return kind == TweenKind::AlphaWorld || kind == TweenKind::AlphaGraphic || kind == TweenKind::AlphaGroup;
}

// Takes the first renderer that has a material as the start value for the whole object, or 1 if
// none has. Apply writes to every renderer, so differing alphas become equal on the first update.
float WorldAlpha(GameObject& object) {
    for (Renderer* r : object.GetComponents<Renderer>())
        if (Material* m = r->material()) return m->color().a;
    return 1;
}

// All kinds share one Vector3: alphas travel in x, anchored positions in x and y. The casts rely
// on the factory method having stored a target of the type that the kind implies, and on Advance
// having checked that it still exists.
Vector3 ReadValue(TweenRecord& r, GameObject& object) {
    Transform& t = object.transform();
    switch (r.kind) {
        case TweenKind::Scale: return t.localScale;
        case TweenKind::Move: return t.position();
        case TweenKind::MoveAnchored: {
            Vector2 p = static_cast<RectTransform*>(r.target.Get())->anchoredPosition;
            return {p.x, p.y, 0};
        }
        case TweenKind::Rotate: return t.localEulerAngles();
        // A turn is applied as increments, so it needs no start value.
        case TweenKind::RotateAround: return {0, 0, 0};
        case TweenKind::AlphaWorld: return {WorldAlpha(object), 0, 0};
        case TweenKind::AlphaGraphic: return {static_cast<Graphic*>(r.target.Get())->color.a, 0, 0};
        case TweenKind::AlphaGroup: return {static_cast<CanvasGroup*>(r.target.Get())->alpha(), 0, 0};
    }
    return {0, 0, 0};
}

// Sets the property for the eased share k of the current run; returns the value set.
Vector3 Apply(TweenRecord& r, GameObject& object, float k) {
    Transform& t = object.transform();
    if (r.kind == TweenKind::RotateAround) {
        const float turned = (r.forward ? k : 1 - k);
        // Only the change since the last step is turned, which leaves rotation from other code in
        // place. With to.x = 90, going from share 0.25 to 0.5 turns 22.5 degrees. Multiplying on
        // the right makes the axis the object's own.
        const float delta = (turned - r.lastEased) * r.to.x;
        r.lastEased = turned;
        t.localRotation = t.localRotation * math::AngleAxis(delta, r.axis);
        return t.localEulerAngles();
    }
    // A backward run swaps the ends rather than reversing k, so the ease begins anew from the far
    // end.
    const Vector3& a = r.forward ? r.from : r.to;
    const Vector3& b = r.forward ? r.to : r.from;
    // Not math::Lerp: back and elastic curves overshoot on purpose.
    const Vector3 v = a + (b - a) * k;
    switch (r.kind) {
        case TweenKind::Scale: t.localScale = v; break;
        case TweenKind::Move: t.SetPosition(v); break;
        case TweenKind::MoveAnchored: static_cast<RectTransform*>(r.target.Get())->anchoredPosition = {v.x, v.y}; break;
        case TweenKind::Rotate: t.SetLocalEulerAngles(v); break;
        case TweenKind::AlphaWorld:
            for (Renderer* renderer : object.GetComponents<Renderer>())
                if (Material* m = renderer->material()) {
                    Color c = m->color();
                    c.a = v.x;
                    m->SetColor(c);
                }
            break;
        case TweenKind::AlphaGraphic:
            // Overshooting curves can leave 0..1, so the stored alpha is clamped; the value
            // returned for onUpdate is not.
            static_cast<Graphic*>(r.target.Get())->color.a = std::clamp(v.x, 0.0f, 1.0f);
            break;
        case TweenKind::AlphaGroup: static_cast<CanvasGroup*>(r.target.Get())->SetAlpha(v.x); break;
        case TweenKind::RotateAround: break;
    }
    return v;
}

}  // namespace

// [SECTION] handle

TweenRecord* Tween::Find() const { return engine_ ? engine_->Find(slot_, generation_) : nullptr; }

Tween& Tween::SetDelay(float seconds) {
    if (TweenRecord* r = Find()) r->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (TweenRecord* r = Find()) r->ease = ease;
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (TweenRecord* r = Find()) r->ignoreTimeScale = ignore;
    return *this;
}
Tween& Tween::SetLoop(LoopMode mode, int count) {
    if (TweenRecord* r = Find()) {
        r->loop = mode;
        // Zero stands for endless, so counts below 1 collapse to it. The run under way is included
        // in the count.
        r->runsLeft = mode == LoopMode::Once ? 1 : std::max(0, count);
    }
    return *this;
}
Tween& Tween::SetDestroyOnComplete(bool destroy) {
    if (TweenRecord* r = Find()) r->destroyOnComplete = destroy;
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) {
    if (TweenRecord* r = Find()) r->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void(const Vector3&)> fn) {
    if (TweenRecord* r = Find()) r->onUpdateVector = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void(float)> fn) {
    if (TweenRecord* r = Find()) r->onUpdateFloat = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenRecord* r = Find()) r->onComplete = std::move(fn);
    return *this;
}
bool Tween::IsRunning() const { return Find() != nullptr; }
void Tween::Cancel() {
    if (Find()) engine_->Free(slot_);
}

// [SECTION] making tweens

TweenEngine::TweenEngine() = default;
TweenEngine::~TweenEngine() = default;

// Reuses the most recently freed slot, or appends one. A reused slot gets the next generation,
// read from the old record before it is overwritten: after slot 3 at generation 4 is reused at 5,
// an old handle (3, 4) finds nothing. A negative duration becomes 0, which finishes on the first
// step after the delay.
Tween TweenEngine::Make(TweenRecord&& record) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
        record.generation = records_[slot].generation + 1;
        records_[slot] = std::move(record);
    } else {
        slot = static_cast<uint32_t>(records_.size());
        record.generation = 1;
        records_.push_back(std::move(record));
    }
    TweenRecord& r = records_[slot];
    r.alive = true;
    r.duration = std::max(0.0f, r.duration);
    ++running_;
    return Tween(this, slot, r.generation);
}

TweenRecord* TweenEngine::Find(uint32_t slot, uint32_t generation) {
    if (slot >= records_.size()) return nullptr;
    TweenRecord& r = records_[slot];
    return r.alive && r.generation == generation ? &r : nullptr;
}

// Resetting the record releases its callbacks and whatever they captured. The generation is kept
// so that Make can count on from it, and the alive test keeps a slot from entering the free list
// twice.
void TweenEngine::Free(uint32_t slot) {
    TweenRecord& r = records_[slot];
    if (!r.alive) return;
    const uint32_t generation = r.generation;
    r = TweenRecord{};
    r.generation = generation;
    free_.push_back(slot);
    --running_;
}

namespace {
TweenRecord Base(TweenKind kind, GameObject& object, float seconds) {
    TweenRecord r;
    r.kind = kind;
    r.object = &object;
    r.duration = seconds;
    return r;
}
}  // namespace

Tween TweenEngine::Scale(GameObject& object, const Vector3& to, float seconds) {
    TweenRecord r = Base(TweenKind::Scale, object, seconds);
    r.to = to;
    return Make(std::move(r));
}
Tween TweenEngine::Move(GameObject& object, const Vector3& worldTo, float seconds) {
    TweenRecord r = Base(TweenKind::Move, object, seconds);
    r.to = worldTo;
    return Make(std::move(r));
}
Tween TweenEngine::MoveAnchored(RectTransform& rect, const Vector2& to, float seconds) {
    TweenRecord r = Base(TweenKind::MoveAnchored, rect.gameObject(), seconds);
    r.target = &rect;
    r.to = {to.x, to.y, 0};
    return Make(std::move(r));
}
Tween TweenEngine::Rotate(GameObject& object, const Vector3& eulerTo, float seconds) {
    TweenRecord r = Base(TweenKind::Rotate, object, seconds);
    r.to = eulerTo;
    return Make(std::move(r));
}
Tween TweenEngine::RotateAround(GameObject& object, const Vector3& axis, float degrees, float seconds) {
    TweenRecord r = Base(TweenKind::RotateAround, object, seconds);
    // An axis too short to normalise falls back to z, avoiding a division by nearly zero. The
    // degrees travel in to.x.
    r.axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : Vector3(0, 0, 1);
    r.to = {degrees, 0, 0};
    return Make(std::move(r));
}
Tween TweenEngine::Alpha(GameObject& object, float to, float seconds) {
    TweenRecord r = Base(TweenKind::AlphaWorld, object, seconds);
    r.to = {to, 0, 0};
    return Make(std::move(r));
}
Tween TweenEngine::Alpha(Graphic& graphic, float to, float seconds) {
    TweenRecord r = Base(TweenKind::AlphaGraphic, graphic.gameObject(), seconds);
    r.target = &graphic;
    r.to = {to, 0, 0};
    return Make(std::move(r));
}
Tween TweenEngine::Alpha(CanvasGroup& group, float to, float seconds) {
    TweenRecord r = Base(TweenKind::AlphaGroup, group.gameObject(), seconds);
    r.target = &group;
    r.to = {to, 0, 0};
    return Make(std::move(r));
}

// Also ends tweens on the object's UI components, as those records store the owning object.
// Freeing inside the loop is fine because Free never resizes the vector.
int TweenEngine::CancelAll(const GameObject& object) {
    int ended = 0;
    for (uint32_t i = 0; i < records_.size(); ++i)
        if (records_[i].alive && records_[i].object.Get() == &object) {
            Free(i);
            ++ended;
        }
    return ended;
}

// Tweens still waiting out their delay count too.
bool TweenEngine::IsTweening(const GameObject& object) const {
    return std::any_of(records_.begin(), records_.end(),
                       [&](const TweenRecord& r) { return r.alive && r.object.Get() == &object; });
}

// [SECTION] stepping

void TweenEngine::LateFrame() { Advance(Time::deltaTime(), Time::unscaledDeltaTime()); }

void TweenEngine::Advance(float scaledSeconds, float realSeconds) {
    // Callbacks may make tweens (the vector may grow and move) or cancel them:
    // records are re-read by index after every callback, and tweens made
    // during this step wait for the next.
    const uint32_t count = static_cast<uint32_t>(records_.size());
    for (uint32_t i = 0; i < count; ++i) {
        if (!records_[i].alive) continue;
        const uint32_t generation = records_[i].generation;
        // The generation matters as well as alive: a callback may cancel this tween and make
        // another that takes the same slot.
        auto still = [&] { return records_[i].alive && records_[i].generation == generation; };
        GameObject* object = records_[i].object.Get();
        if (!object || object->destroyed() || (NeedsTarget(records_[i].kind) && !records_[i].target)) {
            Free(i);
            continue;
        }
        float dt = records_[i].ignoreTimeScale ? realSeconds : scaledSeconds;
        // With no time passing nothing starts, so even a tween of zero duration waits.
        if (dt <= 0) continue;
        if (!records_[i].started) {
            TweenRecord& r = records_[i];
            if (r.delay > dt) {
                r.delay -= dt;
                continue;
            }
            // Time left over after the delay goes into the first run: 0.010 s of delay in a 0.016
            // s frame leaves 0.006 s, so delays don't stretch to whole frames.
            dt -= r.delay;
            r.delay = 0;
            r.started = true;
            // Read before onStart, so a change that callback makes to the property doesn't alter
            // the start value.
            r.from = ReadValue(r, *object);
            if (r.onStart) {
                // Called through a copy, since the callback may free this record or move the
                // vector, destroying the stored function while it runs.
                auto fn = r.onStart;
                fn();
                if (!still() || !records_[i].object) continue;
            }
        }
        TweenRecord& r = records_[i];
        r.elapsed += dt;
        const float share = r.duration > 0 ? std::min(1.0f, r.elapsed / r.duration) : 1.0f;
        const Vector3 value = Apply(r, *object, Evaluate(r.ease, share));
        // Alpha tweens report only to the float callback and the rest only to the vector one; a
        // callback of the other sort is not called.
        if (IsAlpha(r.kind) ? static_cast<bool>(r.onUpdateFloat) : static_cast<bool>(r.onUpdateVector)) {
            if (IsAlpha(r.kind)) {
                auto fn = r.onUpdateFloat;
                fn(value.x);
            } else {
                auto fn = r.onUpdateVector;
                fn(value);
            }
            if (!still() || !records_[i].object) continue;
        }
        if (share < 1) continue;
        TweenRecord& done = records_[i];
        // With runsLeft at 2, the first run's end leaves 1 and goes on, and the second reaches 0
        // and completes. A count of 0 is never decremented, so it runs forever.
        const bool last = done.loop == LoopMode::Once || (done.runsLeft > 0 && --done.runsLeft == 0);
        if (!last) {
            // The overrun carries into the next run to keep loops in time: 1.02 s of a 1 s run
            // leaves 0.02 s. At most one run ends per step.
            done.elapsed = done.duration > 0 ? std::max(0.0f, done.elapsed - done.duration) : 0;
            if (done.loop == LoopMode::PingPong) done.forward = !done.forward;
            // The next turn is measured from where its run begins: share 0 forwards, 1 backwards.
            // Nothing is turned back on Repeat, so four runs of 90 degrees make a full circle.
            done.lastEased = done.forward ? 0 : 1;
            if (done.loop == LoopMode::Repeat && done.kind == TweenKind::RotateAround) done.lastEased = 0;
            continue;
        }
        // Taken out first because Free clears the record. The slot is freed before the call, so
        // the callback sees the tween as finished and can start a new one in its place.
        auto complete = std::move(done.onComplete);
        const bool destroy = done.destroyOnComplete;
        Free(i);
        if (complete) complete();
        if (destroy && !object->destroyed()) Destroy(object);
    }
}

}  // namespace korveld
