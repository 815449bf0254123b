// The soak run: levels of both modes played, ended and reloaded many times
// through the level controller's own buttons (pause and restart, complete and
// next, fail and restart, home with the other mode chosen), with resident
// memory, the heap in use and the live objects read after every reload.
//
// Growth is the least-squares slope per 1,000 restarts, after the warm-up,
// of the readings averaged over each full turn of the rotation (so the
// difference between levels does not count as growth). The run fails when
//   - the heap in use grows by more than maxGrowthKb,
//   - the live objects grow by more than maxObjectGrowth, or
//   - a bounded record was still filling after the warm-up, or
//   - resident memory grows by more than maxResidentGrowthKb, judged only
//     when kRestartsToJudgeResident restarts follow the warm-up: resident
//     memory moves in the allocator's steps of hundreds of KB, which a
//     shorter run cannot tell from a trend.
#pragma once

#include <iosfwd>

namespace korveld {

class World;

struct SoakOptions {
    int restarts = 10000;
    int sampleEvery = 500;  // restarts between two printed samples
    // Restarts before growth is measured: the caches and the bounded records fill.
    int warmup = 1000;
    double maxGrowthKb = 64;           // heap in use, KB per 1,000 restarts
    double maxObjectGrowth = 1;        // live objects per 1,000 restarts
    double maxResidentGrowthKb = 256;  // resident memory, KB per 1,000 restarts
    double playSeconds = 1;            // seconds driven in each level before it is ended
    // The bound of every bounded record (the stand-ins' recent events, the
    // audio requests, the ad decision log) for the run: small, so each is full
    // within the warm-up. A record still filling after it fails the run, since
    // its filling would read as growth.
    int keptRecords = 64;
};

inline constexpr int kRestartsToJudgeResident = 2000;

// Exit status of a soak run.
inline constexpr int kSoakFlat = 0;
inline constexpr int kSoakGrew = 1;
inline constexpr int kSoakCouldNotRun = 2;  // the scene or a level did not start: nothing to measure

// Plays `options.restarts` reloads in `world` (on its own store, which it
// writes as a player would), printing samples and a summary to `out`.
int RunSoak(World& world, const SoakOptions& options, std::ostream& out);

// The process's resident memory in KiB, from /proc/self/statm; 0 when unreadable.
long ResidentKb();
// What the allocator has handed out and not had back, in KiB (mallinfo2).
long HeapInUseKb();

}  // namespace korveld
