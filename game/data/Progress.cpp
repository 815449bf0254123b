/*
 * Decides what finishing, skipping or playing a level does to the stored progress. Each function
 * reads the current mode, level and counters from the store, applies its thresholds and writes
 * back at once, so nothing is kept between calls. BookCompletion and SkipLevel both build on
 * UnlockNextLevel, which must see the current level before it is moved on.
 */
#include "game/data/Progress.h"

#include "game/data/PlayerDataKeys.h"

#include <cstdint>

namespace korveld::progress {

namespace {

// Plain 32-bit arithmetic as stored, without the undefined overflow of signed addition.
int32_t Add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// The reference points at a constant with static lifetime, so callers may keep it. Reading and
// writing the count through this one choice keeps both on the same mode.
const keys::IntKey& UnlockedKey(KeyValueStore& store) {
    return IsCareer(store) ? keys::CareerLevelsUnlocked : keys::LevelsUnlocked;
}

void MakeAvailableUnlessClaimed(KeyValueStore& store, const keys::IntKey& available, const keys::IntKey& claimed) {
    if (claimed.Get(store) == 0) available.Set(store, 1);
}

}  // namespace

bool IsCareer(KeyValueStore& store) { return keys::IsCareer(keys::Mode.Get(store)); }

int UnlockedCount(KeyValueStore& store) { return UnlockedKey(store).Get(store); }

Unlock UnlockNextLevel(KeyValueStore& store) {
    Unlock result;
    result.before = result.after = UnlockedCount(store);
    const int level = keys::CurrentLevel.Get(store);
    // With count 3, finishing level 3 raises it to 4, while replaying level 2 leaves it at 3. At
    // count 19 nothing is written.
    if (result.before < kLastLevelIndex && level >= result.before) {
        result.after = result.before + 1;
        UnlockedKey(store).Set(store, result.after);
    }
    // True just for the call that moves the count from 4 to 5, so later completions do not
    // announce the opening again.
    result.opensOpenWorld = IsCareer(store) && result.before == kCareerCountThatOpensOpenWorld - 1 &&
                            result.after == kCareerCountThatOpensOpenWorld;
    return result;
}

Unlock BookCompletion(KeyValueStore& store) {
    const Unlock result = UnlockNextLevel(store);
    // One of the two at most: a count of 14 never offers achievement 4.
    if (result.after == kUnlockedForAchievement6 && keys::Achievement6Claimed.Get(store) == 0)
        keys::Achievement6Available.Set(store, 1);
    else if (result.after == kUnlockedForAchievement4 && keys::Achievement4Claimed.Get(store) == 0)
        keys::Achievement4Available.Set(store, 1);
    return result;
}

int BookPlayTime(KeyValueStore& store, int seconds) {
    // The sum is stored before the thresholds are tested, so a call that takes 590 to 605 seconds
    // offers achievement 1 at once.
    const int32_t total = Add32(keys::GameTime.Get(store), seconds);
    keys::GameTime.Set(store, total);
    if (total >= kPlayTimeForAchievement1)
        MakeAvailableUnlessClaimed(store, keys::Achievement1Available, keys::Achievement1Claimed);
    if (total >= kPlayTimeForAchievement3)
        MakeAvailableUnlessClaimed(store, keys::Achievement3Available, keys::Achievement3Claimed);
    return total;
}

void BookEarnings(KeyValueStore& store, int coinsAtStart, int coinsNow) {
    if (keys::Achievement5Claimed.Get(store) != 0) return;
    // Negative when coins were spent during the level, which then lowers the running total.
    const int32_t gained = static_cast<int32_t>(static_cast<uint32_t>(coinsNow) - static_cast<uint32_t>(coinsAtStart));
    const int32_t total = Add32(keys::GameEarnings.Get(store), gained);
    keys::GameEarnings.Set(store, total);
    if (total > kEarningsAboveForAchievement5) keys::Achievement5Available.Set(store, 1);
}

void SkipLevel(KeyValueStore& store) {
    // The unlock has to come first. With count 3 and current level 2, moving on first would make
    // the level 3 and wrongly unlock level 4.
    UnlockNextLevel(store);
    const int level = keys::CurrentLevel.Get(store);
    if (level < kLastLevelIndex) keys::CurrentLevel.Set(store, level + 1);
}

std::optional<int> NextLevel(KeyValueStore& store, int levelCount) {
    const int level = keys::CurrentLevel.Get(store);
    if (level == kLevelWhoseNextGoesHome) return std::nullopt;
    // With 20 levels, level 18 gives 19 and level 19 gives nothing. An empty list gives nothing
    // for level 0.
    if (level < levelCount - 1) return level + 1;
    return std::nullopt;
}

}  // namespace korveld::progress
