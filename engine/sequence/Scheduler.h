// The scheduler of sequences and delayed calls. Timed waits sit in two timer
// wheels ordered by due time (scaled and real clocks), so a frame in which
// nothing is due costs a look at a few empty buckets, whatever the number of
// waiting sequences.
// Owned by the world; main thread only.
#pragma once

#include "engine/sequence/Sequence.h"
#include "engine/sequence/TimerWheel.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace korveld {

class Component;

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Takes the sequence, runs it to its first wait and returns its handle.
    // host may be null for engine-owned sequences.
    SequenceHandle Start(Sequence sequence, Component* host);
    void Stop(uint32_t slot, uint32_t generation);
    bool IsRunning(uint32_t slot, uint32_t generation) const;
    void StopAllOf(Component& host);
    void StopSlot(uint32_t slot);  // whatever runs in the slot now
    size_t RunningCount() const { return running_; }

    // Frame phases, called by the world. SetClock comes first in every frame:
    // waits parked during the frame count from its clocks.
    void SetClock(double gameTime, double realTime);
    void ResumeFrame();  // next-frame, timed and until waits
    void ResumeEndOfFrame();
    void ResumeFixedStep();

    // Called from the waits and the coroutine glue.
    void Park(uint32_t slot, std::coroutine_handle<> current, Wait& wait);
    void SetCurrent(uint32_t slot, std::coroutine_handle<> current);

private:
    struct Slot {
        std::coroutine_handle<> root;
        std::coroutine_handle<> current;
        Component* host = nullptr;
        uint32_t generation = 1;
        uint32_t ticket = 0;         // of the timed wait it is parked in; 0 when none
        bool running = false;        // inside resume() right now
        bool stopRequested = false;  // stop asked while running
        std::function<bool()> predicate;
    };
    // The ticket is unique per timed wait: it tells a live entry from one whose
    // sequence has moved on or stopped.
    using Timed = TimerWheel::Entry;
    struct Parked {
        uint32_t slot;
        uint32_t generation;
    };

    void Resume(uint32_t slot, uint32_t generation);
    void Finish(uint32_t slot);
    void ResumeList(std::vector<Parked>& list, std::vector<Parked>& scratch);
    static void MergeIncoming(std::vector<Timed>& incoming, size_t& mark, TimerWheel& wheel);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t running_ = 0;

    double gameNow_ = 0, realNow_ = 0;
    uint32_t ticket_ = 0;
    TimerWheel gameWheel_, realWheel_;
    std::vector<Timed> gameIncoming_, realIncoming_;      // parked, not yet in the wheels
    size_t gameIncomingMark_ = 0, realIncomingMark_ = 0;  // how many were parked before this frame
    std::vector<Parked> nextFrame_, nextFrameScratch_;
    std::vector<Parked> endOfFrame_, endOfFrameScratch_;
    std::vector<Parked> fixed_, fixedScratch_;
    std::vector<Parked> until_, untilScratch_;
};

}  // namespace korveld
