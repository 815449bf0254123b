/*
 * Passes a component's switch, sequences and delayed calls on to the current world and its
 * scheduler. Invoke and InvokeRepeating wrap their call in a DelayedCall sequence and go through
 * StartSequence, so its refusal of inactive objects holds for them too. owner_ may be null in the
 * calls that test it; transform() needs an owner.
 */
#include "engine/core/Component.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace korveld {

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool value) {
    // Setting the same value again tells the world nothing; on a real change enabled_ is already
    // new when the world hears of it.
    if (enabled_ == value) return;
    enabled_ = value;
    if (owner_) World::Current().ComponentEnabledChanged(*this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!owner_ || destroyPending_ || !owner_->activeInHierarchy()) {
        Log::Error("sequence not started: \"" + (owner_ ? owner_->name : std::string("?")) + "\" (" + TypeName() +
                   ") is inactive");
        return {};
    }
    return World::Current().scheduler().Start(std::move(sequence), this);
}

void Component::StopSequence(SequenceHandle& handle) {
    handle.Stop();
    handle = {};
}

void Component::StopAllSequences() {
    if (owner_) World::Current().scheduler().StopAllOf(*this);
}

namespace {
// Parameters are taken by value because the coroutine's frame must keep them after the caller
// returns. Delay 2 and rate 0.5 call at about 2, 2.5 and 3 seconds.
Sequence DelayedCall(std::function<void()> call, double delay, double rate, bool repeat) {
    co_await Seconds(delay);
    while (true) {
        call();
        if (!repeat) co_return;
        co_await Seconds(rate);
    }
}
}  // namespace

void Component::Invoke(std::function<void()> call, float delaySeconds) {
    // A negative delay counts as 0.
    SequenceHandle h = StartSequence(DelayedCall(std::move(call), std::max(0.0f, delaySeconds), 0, false));
    if (h) invokes_.push_back(h.slot);
}

void Component::InvokeRepeating(std::function<void()> call, float delaySeconds, float repeatRate) {
    if (repeatRate <= 0) {
        Log::Error("InvokeRepeating on " + TypeName() + " needs a repeat rate above zero");
        return;
    }
    SequenceHandle h = StartSequence(DelayedCall(std::move(call), std::max(0.0f, delaySeconds), repeatRate, true));
    if (h) invokes_.push_back(h.slot);
}

void Component::CancelInvoke() {
    if (!owner_) return;
    Scheduler& s = World::Current().scheduler();
    // Walks a copy, so a change to invokes_ while a slot is stopped cannot upset the loop.
    std::vector<uint32_t> pending = invokes_;
    for (uint32_t slot : pending) s.StopSlot(slot);
    invokes_.clear();
}

bool Component::IsInvoking() const { return !invokes_.empty(); }

}  // namespace korveld
