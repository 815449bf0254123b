// The scheduler of sequences and delayed calls. Timed waits sit in two heaps
// ordered by due time (scaled and real clocks), so a frame in which nothing is
// due costs a look at each heap's top, whatever the number of waiting sequences.
// Owned by the world; main thread only.
#pragma once

#include "engine/sequence/Sequence.h"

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
        uint32_t ticket = 0;          // of the timed wait it is parked in; 0 when none
        bool running = false;        // inside resume() right now
        bool stopRequested = false;  // stop asked while running
        std::function<bool()> predicate;
    };
    // 16 bytes, so a heap of 100,000 waits stays small in the caches. The
    // ticket is unique per timed wait: it tells a live entry from one whose
    // sequence has moved on or stopped, and puts equal due times in parking order.
    struct Timed {
        double due;
        uint32_t slot;
        uint32_t ticket;
    };
    struct Parked {
        uint32_t slot;
        uint32_t generation;
    };

    void Resume(uint32_t slot, uint32_t generation);
    void Finish(uint32_t slot);
    void ResumeList(std::vector<Parked>& list, std::vector<Parked>& scratch);
    static void PushHeap(std::vector<Timed>& heap, Timed t);
    static void MergeIncoming(std::vector<Timed>& incoming, size_t& mark, std::vector<Timed>& heap);
    static void PopHeap(std::vector<Timed>& heap);

    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    size_t running_ = 0;

    double gameNow_ = 0, realNow_ = 0;
    uint32_t ticket_ = 0;
    std::vector<Timed> gameHeap_, realHeap_;
    std::vector<Timed> gameIncoming_, realIncoming_;  // parked, not yet in the heaps
    size_t gameIncomingMark_ = 0, realIncomingMark_ = 0;  // how many were parked before this frame
    std::vector<Parked> nextFrame_, nextFrameScratch_;
    std::vector<Parked> endOfFrame_, endOfFrameScratch_;
    std::vector<Parked> fixed_, fixedScratch_;
    std::vector<Parked> until_, untilScratch_;
};

}  // namespace korveld
