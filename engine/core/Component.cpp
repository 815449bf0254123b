#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace korveld {
namespace {
void Forget(std::vector<SequenceHandle>& list, const SequenceHandle& handle) {
    auto it = std::find(list.begin(), list.end(), handle);
    if (it != list.end()) list.erase(it);
}

// Stops sequences this component no longer tracks; it hears nothing more of them.
void StopDisowned(const std::vector<SequenceHandle>& handles) {
    for (const SequenceHandle& h : handles) {
        h.scheduler->Disown(h.slot, h.generation);
        h.scheduler->Stop(h.slot, h.generation);
    }
}
}  // namespace

Component::~Component() {
    // The world stops a component's sequences before deleting it; this only
    // makes sure no sequence is left reporting to freed memory.
    for (const SequenceHandle& h : sequences_) h.scheduler->Disown(h.slot, h.generation);
}

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool value) {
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
    invokes_.clear();
    if (sequences_.empty()) return;
    std::vector<SequenceHandle> stopping;
    stopping.swap(sequences_);
    StopDisowned(stopping);
}

void Component::SequenceStarted(const SequenceHandle& started) { sequences_.push_back(started); }

void Component::SequenceEnded(const SequenceHandle& ended) {
    Forget(sequences_, ended);
    Forget(invokes_, ended);
}

std::string Component::SequenceHostName() const {
    return owner_ ? owner_->name + "." + TypeName() : TypeName();
}

namespace {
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
    SequenceHandle h = StartSequence(DelayedCall(std::move(call), std::max(0.0f, delaySeconds), 0, false));
    if (h) invokes_.push_back(h);
}

void Component::InvokeRepeating(std::function<void()> call, float delaySeconds, float repeatRate) {
    if (repeatRate <= 0) {
        Log::Error("InvokeRepeating on " + TypeName() + " needs a repeat rate above zero");
        return;
    }
    SequenceHandle h = StartSequence(DelayedCall(std::move(call), std::max(0.0f, delaySeconds), repeatRate, true));
    if (h) invokes_.push_back(h);
}

void Component::CancelInvoke() {
    if (invokes_.empty()) return;
    std::vector<SequenceHandle> cancelled;
    cancelled.swap(invokes_);
    for (const SequenceHandle& h : cancelled) Forget(sequences_, h);
    StopDisowned(cancelled);
}

bool Component::IsInvoking() const { return !invokes_.empty(); }

}  // namespace korveld
