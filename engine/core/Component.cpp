#include "engine/core/Component.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace korveld {
namespace {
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
    for (size_t i = hostedHead_; i < hosted_.size(); ++i) {
        const SequenceHandle& h = hosted_[i].handle;
        h.scheduler->Disown(h.slot, h.generation);
    }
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
    if (HostsSequences()) StopDisowned(TakeHosted(false));
}

std::vector<SequenceHandle> Component::TakeHosted(bool invokesOnly) {
    std::vector<SequenceHandle> taken;
    size_t kept = hostedHead_;
    for (size_t i = hostedHead_; i < hosted_.size(); ++i) {
        if (!invokesOnly || hosted_[i].invoke)
            taken.push_back(hosted_[i].handle);
        else
            hosted_[kept++] = hosted_[i];
    }
    hosted_.resize(kept);
    if (!HostsSequences()) {
        hosted_.clear();
        hostedHead_ = 0;
    }
    invokeCount_ = 0;
    return taken;
}

void Component::SequenceStarted(const SequenceHandle& started) {
    // Reclaim the spent front once it is half the list.
    if (hostedHead_ > 0 && size_t(hostedHead_) * 2 >= hosted_.size()) {
        hosted_.erase(hosted_.begin(), hosted_.begin() + hostedHead_);
        hostedHead_ = 0;
    }
    hosted_.push_back({started, false});
}

void Component::SequenceEnded(const SequenceHandle& ended) {
    // Searched from both ends at once, as ends come mostly at one end or the other.
    size_t lo = hostedHead_, hi = hosted_.size(), found = hi;
    while (lo < hi) {
        if (hosted_[lo].handle == ended) {
            found = lo;
            break;
        }
        if (hosted_[--hi].handle == ended) {
            found = hi;
            break;
        }
        ++lo;
    }
    if (found == hosted_.size()) return;  // stopped by this component, which already let it go
    if (hosted_[found].invoke) --invokeCount_;
    auto at = hosted_.begin() + static_cast<std::ptrdiff_t>(found);
    auto first = hosted_.begin() + hostedHead_;
    if (at - first < hosted_.end() - at) {
        std::move_backward(first, at, at + 1);
        ++hostedHead_;
    } else {
        hosted_.erase(at);
    }
    if (!HostsSequences()) {
        hosted_.clear();
        hostedHead_ = 0;
    }
}

std::string Component::SequenceHostName() const { return owner_ ? owner_->name + "." + TypeName() : TypeName(); }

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
    if (h) MarkInvoke(h);
}

void Component::InvokeRepeating(std::function<void()> call, float delaySeconds, float repeatRate) {
    if (repeatRate <= 0) {
        Log::Error("InvokeRepeating on " + TypeName() + " needs a repeat rate above zero");
        return;
    }
    SequenceHandle h = StartSequence(DelayedCall(std::move(call), std::max(0.0f, delaySeconds), repeatRate, true));
    if (h) MarkInvoke(h);
}

void Component::MarkInvoke(const SequenceHandle& h) {
    // From the back: a delayed call waits before its first call, so it is the latest started.
    for (size_t i = hosted_.size(); i-- > hostedHead_;) {
        if (!(hosted_[i].handle == h)) continue;
        if (!hosted_[i].invoke) ++invokeCount_;
        hosted_[i].invoke = true;
        return;
    }
}

void Component::CancelInvoke() {
    if (invokeCount_ > 0) StopDisowned(TakeHosted(true));
}

bool Component::IsInvoking() const { return invokeCount_ > 0; }

}  // namespace korveld
