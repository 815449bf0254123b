// The rules of the player's progress, over the store and nothing else: which
// level a finished or skipped level unlocks, when achievements become
// available, and how play time and earnings are summed. The level controller
// decides when each applies; the thresholds live here, written once.
#pragma once

#include "engine/store/KeyValueStore.h"

#include <optional>

namespace korveld::progress {

// Each mode has levels 0 to kLastLevelIndex; the unlocked count is the index
// of the highest playable level, so it never goes above kLastLevelIndex.
inline constexpr int kLastLevelIndex = 19;
// A Career unlocked count reaching this opens Open World (with a message).
inline constexpr int kCareerCountThatOpensOpenWorld = 5;

// Achievements (2 is offered by the truck store, not here).
inline constexpr int kPlayTimeForAchievement1 = 600;         // seconds, at least
inline constexpr int kPlayTimeForAchievement3 = 1200;        // seconds, at least
inline constexpr int kUnlockedForAchievement4 = 4;           // the mode's count after a completed level, exactly
inline constexpr int kUnlockedForAchievement6 = 14;          // likewise
inline constexpr int kEarningsAboveForAchievement5 = 49999;  // coins, strictly more

// Next from this level index goes back to the main menu in either mode.
inline constexpr int kLevelWhoseNextGoesHome = 2;

bool IsCareer(KeyValueStore& store);
// The unlocked count of the current mode (LevelsUnlocked or CareerLevelsUnlocked).
int UnlockedCount(KeyValueStore& store);

struct Unlock {
    int before = 0;               // the mode's unlocked count before
    int after = 0;                // and after
    bool opensOpenWorld = false;  // Career went from 4 to 5
};

// A finished (or skipped) current level unlocks the next one when it is the
// highest playable and not the last: replaying an older level unlocks nothing.
Unlock UnlockNextLevel(KeyValueStore& store);

// A completed level: the unlock, then achievement 6 or 4 by the count after it
// (unless claimed).
Unlock BookCompletion(KeyValueStore& store);

// Adds `seconds` to GameTime and makes achievements 1 and 3 available by the
// total (unless claimed). Returns the total.
int BookPlayTime(KeyValueStore& store, int seconds);

// Adds the coins gained in a level (coinsNow - coinsAtStart) to GameEarnings
// and makes achievement 5 available above its threshold; nothing once
// achievement 5 is claimed.
void BookEarnings(KeyValueStore& store, int coinsAtStart, int coinsNow);

// A skipped level: the unlock, then the current level moves on by one unless
// it is already the last.
void SkipLevel(KeyValueStore& store);

// The level index that Next moves to, given how many levels the list holds,
// or nothing when Next goes back to the main menu. Stores nothing.
std::optional<int> NextLevel(KeyValueStore& store, int levelCount);

}  // namespace korveld::progress
