/*
 * Runs coroutine sequences in reusable slots. Start puts a sequence in a slot and resumes it; a
 * wait calls Park, which queues the slot by kind of wait, and the frame phases pass it back to
 * Resume until the root is done and Finish frees the slot. Stopping leaves entries behind in those
 * queues: a raised generation or a cleared ticket marks them stale, and they are skipped when
 * reached. Resumed code may start or stop sequences, so references into slots_ must be fetched
 * again after a resume.
 */
#include "engine/sequence/Scheduler.h"

#include "engine/base/Log.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace korveld {
namespace {
// Steps of 1/60 s summed in doubles land a hair short of round figures.
constexpr double kDueSlack = 1e-7;

}  // namespace

// [SECTION] coroutine glue

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        if (p.scheduler) p.scheduler->SetCurrent(p.slot, p.parent);
        return p.parent;
    }
    // A root has no parent to continue: control goes back to the resume() call in Resume, which
    // then finds the root done.
    return std::noop_coroutine();
}

// The child takes over the parent's scheduler and slot, so a wait inside it parks the whole chain
// under one slot. Returning the child's handle runs it at once, within the same resume.
std::coroutine_handle<> Sequence::Awaiter::await_suspend(Handle parent) noexcept {
    auto& cp = child.promise();
    auto& pp = parent.promise();
    cp.scheduler = pp.scheduler;
    cp.slot = pp.slot;
    cp.parent = parent;
    if (pp.scheduler) pp.scheduler->SetCurrent(pp.slot, child);
    return child;
}

void Wait::await_suspend(Sequence::Handle h) {
    auto& p = h.promise();
    p.scheduler->Park(p.slot, h, *this);
}

bool SequenceHandle::IsRunning() const { return scheduler && scheduler->IsRunning(slot, generation); }

void SequenceHandle::Stop() {
    if (scheduler) scheduler->Stop(slot, generation);
}

// [SECTION] scheduler

Scheduler::~Scheduler() {
    for (Slot& s : slots_)
        if (s.root) s.root.destroy();
}

SequenceHandle Scheduler::Start(Sequence sequence, Component* host) {
    Sequence::Handle h = sequence.Release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.root = h;
    s.current = h;
    s.host = host;
    s.running = false;
    s.stopRequested = false;
    h.promise().scheduler = this;
    h.promise().slot = index;
    // Listed before the first step runs, so StopAllOf called from that step finds it and Finish
    // can remove it.
    if (host) host->sequences_.push_back(index);
    ++running_;
    // Copied before Resume: a sequence that ends without waiting has its slot's generation raised
    // by Finish, and growth of slots_ would leave s dangling. The handle returned for it then
    // reads as not running.
    uint32_t generation = s.generation;
    Resume(index, generation);
    return {this, index, generation};
}

void Scheduler::SetCurrent(uint32_t slot, std::coroutine_handle<> current) { slots_[slot].current = current; }

bool Scheduler::IsRunning(uint32_t slot, uint32_t generation) const {
    if (slot >= slots_.size()) return false;
    const Slot& s = slots_[slot];
    return s.generation == generation && s.root && !s.stopRequested;
}

void Scheduler::Stop(uint32_t slot, uint32_t generation) {
    if (!IsRunning(slot, generation)) return;
    Slot& s = slots_[slot];
    // A sequence cannot be torn down from inside itself: it ends at its next wait.
    if (s.running)
        s.stopRequested = true;
    else
        Finish(slot);
}

void Scheduler::StopAllOf(Component& host) {
    // A copy, because Stop can reach Finish, which erases from host.sequences_ during the loop.
    std::vector<uint32_t> hosted = host.sequences_;
    for (uint32_t slot : hosted) Stop(slot, slots_[slot].generation);
}

void Scheduler::StopSlot(uint32_t slot) {
    if (slot < slots_.size()) Stop(slot, slots_[slot].generation);
}

void Scheduler::Resume(uint32_t slot, uint32_t generation) {
    {
        Slot& s = slots_[slot];
        if (s.generation != generation || !s.root || s.stopRequested) return;
        s.running = true;
    }
    // This is the innermost sequence of the chain, while the done check below is on the root: a
    // child that ends continues its parent inside this same resume.
    std::coroutine_handle<> current = slots_[slot].current;
    current.resume();  // may start sequences, so slots_ can move
    Slot& s = slots_[slot];
    s.running = false;
    Sequence::Handle root = Sequence::Handle::from_address(s.root.address());
    if (root.done()) {
        // Only what the root let escape arrives here; a child's exception is first rethrown in its
        // parent by await_resume.
        if (auto error = root.promise().error) {
            std::string who = s.host && !s.host->destroyed() ? s.host->gameObject().name + "." + s.host->TypeName()
                                                             : std::string("a sequence");
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error("sequence of " + who + " failed: " + e.what());
            } catch (...) {
                Log::Error("sequence of " + who + " failed with an unknown error");
            }
        }
        Finish(slot);
    } else if (s.stopRequested) {
        Finish(slot);
    }
}

// Empties and frees the slot before destroying the frame, since destructors of the sequence's
// locals may call back into the scheduler. Example: slot 3 parked at generation 1 is stopped and
// becomes generation 2, so its queued entry {3, 1} fails the check in Resume even if the slot is
// reused.
void Scheduler::Finish(uint32_t slot) {
    Slot& s = slots_[slot];
    std::coroutine_handle<> root = s.root;
    Component* host = s.host;
    s.root = {};
    s.current = {};
    s.host = nullptr;
    s.predicate = nullptr;
    s.stopRequested = false;
    s.ticket = 0;
    ++s.generation;
    --running_;
    free_.push_back(slot);
    if (host) {
        auto drop = [slot](std::vector<uint32_t>& v) {
            auto it = std::find(v.begin(), v.end(), slot);
            if (it != v.end()) v.erase(it);
        };
        drop(host->sequences_);
        drop(host->invokes_);
    }
    root.destroy();  // destroys awaited child sequences with it
}

void Scheduler::Park(uint32_t slot, std::coroutine_handle<> current, Wait& wait) {
    Slot& s = slots_[slot];
    s.current = current;
    Parked p{slot, s.generation};
    switch (wait.kind) {
        case WaitKind::NextFrame: nextFrame_.push_back(p); break;
        case WaitKind::EndOfFrame: endOfFrame_.push_back(p); break;
        case WaitKind::FixedStep: fixed_.push_back(p); break;
        case WaitKind::Seconds:
        case WaitKind::RealSeconds: {
            if (++ticket_ == 0) ticket_ = 1;  // 0 means "no timed wait"
            s.ticket = ticket_;
            // The due time counts from the clock given to SetClock: Seconds(1) parked at game time
            // 10.0 is due at 11.0.
            bool real = wait.kind == WaitKind::RealSeconds;
            (real ? realIncoming_ : gameIncoming_)
                .push_back({(real ? realNow_ : gameNow_) + wait.seconds, slot, ticket_});
            break;
        }
        case WaitKind::Until:
            s.predicate = std::move(wait.predicate);
            until_.push_back(p);
            break;
    }
}

void Scheduler::ResumeList(std::vector<Parked>& list, std::vector<Parked>& scratch) {
    scratch.clear();
    scratch.swap(list);  // waits parked while resuming land in `list`, for the next round
    for (const Parked& p : scratch) Resume(p.slot, p.generation);
    scratch.clear();
}

void Scheduler::SetClock(double gameTime, double realTime) {
    gameNow_ = gameTime;
    realNow_ = realTime;
    // Everything parked so far came before this frame; what is parked from
    // here on belongs to it and waits at least until the next.
    gameIncomingMark_ = gameIncoming_.size();
    realIncomingMark_ = realIncoming_.size();
}

// Moves only the entries parked before this frame's SetClock. With 5 incoming and a mark of 3, the
// first 3 enter the wheel and 2 stay for the next frame.
void Scheduler::MergeIncoming(std::vector<Timed>& incoming, size_t& mark, TimerWheel& wheel) {
    if (mark == 0) return;
    for (size_t i = 0; i < mark; ++i) wheel.Add(incoming[i]);
    incoming.erase(incoming.begin(), incoming.begin() + static_cast<std::ptrdiff_t>(mark));
    mark = 0;
}

void Scheduler::ResumeFrame() {
    MergeIncoming(gameIncoming_, gameIncomingMark_, gameWheel_);
    MergeIncoming(realIncoming_, realIncomingMark_, realWheel_);
    ResumeList(nextFrame_, nextFrameScratch_);

    auto resume = [this](const Timed& t) {
        Slot& s = slots_[t.slot];
        if (s.ticket != t.ticket) return;  // stopped, or moved on since
        // Cleared before Resume, because the sequence may park in another timed wait there and
        // clearing afterwards would wipe its new ticket.
        s.ticket = 0;
        Resume(t.slot, s.generation);
    };
    // With the slack, a clock summed to 0.99999999 still releases a wait due at 1.0 instead of
    // holding it one more frame.
    gameWheel_.TakeDue(gameNow_ + kDueSlack, resume);
    realWheel_.TakeDue(realNow_ + kDueSlack, resume);

    if (!until_.empty()) {
        untilScratch_.clear();
        untilScratch_.swap(until_);
        for (const Parked& p : untilScratch_) {
            // A sequence resumed earlier in this loop may have stopped this one, and Finish has
            // then emptied its predicate.
            if (!IsRunning(p.slot, p.generation)) continue;
            bool ready = false;
            try {
                ready = slots_[p.slot].predicate();
            } catch (const std::exception& e) {
                Log::Error(std::string("sequence wait condition failed: ") + e.what());
                Stop(p.slot, p.generation);
                continue;
            }
            if (ready) {
                // Dropped before Resume, which may store the predicate of the sequence's next
                // Until in the same slot.
                slots_[p.slot].predicate = nullptr;
                Resume(p.slot, p.generation);
            } else {
                until_.push_back(p);
            }
        }
        untilScratch_.clear();
    }
}

void Scheduler::ResumeEndOfFrame() { ResumeList(endOfFrame_, endOfFrameScratch_); }

void Scheduler::ResumeFixedStep() { ResumeList(fixed_, fixedScratch_); }

}  // namespace korveld
