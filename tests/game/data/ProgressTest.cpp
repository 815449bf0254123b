// The progress rules over a bare store: unlocks, achievements, play time,
// earnings, skip and next.
#include "game/data/PlayerDataKeys.h"
#include "game/data/Progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using namespace korveld;

namespace {
// The reference is bound to what owned points at, so owned must be declared first. Each test gets
// a new memory store, but the cases within a test share it, which is why most loops start with
// DeleteAll.
struct Progress : ::testing::Test {
    std::unique_ptr<KeyValueStore> owned = MakeMemoryStore();
    KeyValueStore& store = *owned;
};
}  // namespace

// The count of the current mode rises by one when the level is at or above it and the count is
// below 19. So count 3 with level 1 stays 3, and count 0 with level 5 becomes 1, not 6. The Open
// World message belongs to the Career step from 4 to 5 alone: a count that stays at 4 does not
// give it.
TEST_F(Progress, AFinishedLevelUnlocksTheNextOnlyWhenItIsTheHighestAndNotTheLast) {
    struct Case {
        int mode, unlocked, level;
        int after;
        bool opensOpenWorld;
    };
    const Case cases[] = {
        {keys::kOpenWorldMode, 1, 1, 2, false},
        {keys::kOpenWorldMode, 3, 1, 3, false},  // replaying an older level
        {keys::kOpenWorldMode, 0, 5, 1, false},  // a level beyond the count still unlocks one
        {keys::kOpenWorldMode, 18, 18, 19, false},
        {keys::kOpenWorldMode, 19, 19, 19, false},  // the last level unlocks nothing more
        {keys::kOpenWorldMode, 4, 4, 5, false},     // only Career opens Open World
        {keys::kCareerMode, 4, 4, 5, true},
        {7, 4, 4, 5, true},  // any mode but 0 is Career
        {keys::kCareerMode, 3, 3, 4, false},
        {keys::kCareerMode, 5, 5, 6, false},
        {keys::kCareerMode, 4, 2, 4, false},  // 4 stays 4: no message
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        const bool career = keys::IsCareer(c.mode);
        // The mode decides which of the two counts is raised; the other is set to 9 so that a
        // write to the wrong key would show.
        const keys::IntKey& mine = career ? keys::CareerLevelsUnlocked : keys::LevelsUnlocked;
        const keys::IntKey& other = career ? keys::LevelsUnlocked : keys::CareerLevelsUnlocked;
        keys::Mode.Set(store, c.mode);
        mine.Set(store, c.unlocked);
        other.Set(store, 9);
        keys::CurrentLevel.Set(store, c.level);
        const progress::Unlock unlock = progress::UnlockNextLevel(store);
        EXPECT_EQ(unlock.before, c.unlocked);
        EXPECT_EQ(unlock.after, c.after) << c.mode << " " << c.unlocked << " " << c.level;
        EXPECT_EQ(mine.Get(store), c.after);
        EXPECT_EQ(other.Get(store), 9);  // the other mode's count is never touched
        EXPECT_EQ(unlock.opensOpenWorld, c.opensOpenWorld) << c.mode << " " << c.unlocked;
    }
}

// The offer depends on the count after the unlock: 3 becomes 4 and offers achievement four, 13
// becomes 14 and offers six. Counts of 5 and 13 after the level offer neither.
TEST_F(Progress, ACompletedLevelOffersAchievementFourOrSixByTheCountAfterItUnlessClaimed) {
    struct Case {
        int unlockedBefore;
        bool claimed4, claimed6;
        int available4, available6;
    };
    const Case cases[] = {
        {3, false, false, 1, 0},  {3, true, false, 0, 0},
        {13, false, false, 0, 1}, {13, false, true, 0, 0},  // claimed 6 does not fall back to 4
        {4, false, false, 0, 0},                            // 5 after the level
        {12, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        keys::LevelsUnlocked.Set(store, c.unlockedBefore);
        // The level equals the count, so the completion raises the count by exactly one.
        keys::CurrentLevel.Set(store, c.unlockedBefore);
        keys::Achievement4Claimed.Set(store, c.claimed4);
        keys::Achievement6Claimed.Set(store, c.claimed6);
        progress::BookCompletion(store);
        EXPECT_EQ(keys::Achievement4Available.Get(store), c.available4) << c.unlockedBefore;
        EXPECT_EQ(keys::Achievement6Available.Get(store), c.available6) << c.unlockedBefore;
    }
}

// The time is kept in seconds, so the marks are 600 and 1200, and reaching one exactly is enough:
// 590 + 10 offers achievement one, 590 + 9 does not. A claimed achievement is held back without
// affecting the other, as 1199 + 1 with the first claimed still offers the third.
TEST_F(Progress, PlayTimeAddsUpAndOffersAchievementsOneAndThreeAtTenAndTwentyMinutes) {
    struct Case {
        int before, added;
        bool claimed1, claimed3;
        int total, available1, available3;
    };
    const Case cases[] = {
        {590, 9, false, false, 599, 0, 0},         {590, 10, false, false, 600, 1, 0},
        {1199, 1, false, false, 1200, 1, 1},       {1199, 1, true, false, 1200, 0, 1},
        {2000, 0, false, true, 2000, 1, 0},         // a level of no seconds still checks
        {INT_MAX, 1, false, false, INT_MIN, 0, 0},  // plain 32-bit arithmetic, as stored
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        keys::GameTime.Set(store, c.before);
        keys::Achievement1Claimed.Set(store, c.claimed1);
        keys::Achievement3Claimed.Set(store, c.claimed3);
        // The returned total and the stored one must agree. In the overflow case both are INT_MIN,
        // which lies below the two marks, so nothing is offered.
        EXPECT_EQ(progress::BookPlayTime(store, c.added), c.total);
        EXPECT_EQ(keys::GameTime.Get(store), c.total);
        EXPECT_EQ(keys::Achievement1Available.Get(store), c.available1) << c.before << "+" << c.added;
        EXPECT_EQ(keys::Achievement3Available.Get(store), c.available3) << c.before << "+" << c.added;
    }
}

// The gain is the coins now less the coins at the start: 49800 + (1200 - 1000) gives 50000 and the
// offer, while 49799 + 200 stops at 49999 without it. The gain may be negative, as 100 + (100 -
// 500) gives -300. Once achievement five is claimed, the stored sum stays as it is.
TEST_F(Progress, EarningsSumTheCoinsGainedAndOfferAchievementFiveAboveFortyNineThousandNineHundredNinetyNine) {
    struct Case {
        int before, coinsAtStart, coinsNow;
        bool claimed;
        int total, available;
    };
    const Case cases[] = {
        {49800, 1000, 1200, false, 50000, 1},
        {49799, 0, 200, false, 49999, 0},     // strictly more than 49999
        {49800, 1000, 1200, true, 49800, 0},  // claimed: no longer summed
        {100, 500, 100, false, -300, 0},      // coins spent in the level count against it
    };
    for (const Case& c : cases) {
        store.DeleteAll();
        keys::GameEarnings.Set(store, c.before);
        keys::Achievement5Claimed.Set(store, c.claimed);
        progress::BookEarnings(store, c.coinsAtStart, c.coinsNow);
        EXPECT_EQ(keys::GameEarnings.Get(store), c.total) << c.before;
        EXPECT_EQ(keys::Achievement5Available.Get(store), c.available) << c.before;
        EXPECT_EQ(keys::GameEarning.Get(store), 0);  // the statistics panel's key is another one
    }
}

// The count follows the same rule as a finished level, and the current level moves on by one up to
// 19. With count 7 and level 5 the count stays 7 but the level still becomes 6, so the two move
// independently.
TEST_F(Progress, SkippingUnlocksLikeAFinishAndMovesOnUnlessAtTheLastLevel) {
    struct Case {
        int unlocked, level;
        int unlockedAfter, levelAfter;
    };
    for (Case c : {Case{5, 5, 6, 6}, Case{7, 5, 7, 6}, Case{18, 18, 19, 19}, Case{19, 19, 19, 19}}) {
        store.DeleteAll();
        keys::LevelsUnlocked.Set(store, c.unlocked);
        keys::CurrentLevel.Set(store, c.level);
        progress::SkipLevel(store);
        EXPECT_EQ(keys::LevelsUnlocked.Get(store), c.unlockedAfter) << c.unlocked << " " << c.level;
        EXPECT_EQ(keys::CurrentLevel.Get(store), c.levelAfter) << c.unlocked << " " << c.level;
        // A skip pays nothing: the coins were cleared with the rest of the store and must still
        // read 0.
        EXPECT_EQ(keys::Coins.Get(store), 0);
    }
}

// The next level is the current one plus one, provided it is below the count: level 0 of 2 gives
// 1, while level 1 of 2 gives none. Level 2 gives none even with 10 levels in the list, and an
// empty list gives none either.
TEST_F(Progress, NextMovesOnWithinTheListExceptFromLevelTwo) {
    struct Case {
        int level, count;
        std::optional<int> next;
    };
    for (Case c : {Case{2, 10, std::nullopt}, Case{0, 2, 1}, Case{1, 2, std::nullopt}, Case{3, 10, 4},
                   Case{9, 10, std::nullopt}, Case{0, 0, std::nullopt}}) {
        // The level is written anew on each pass, so the cases do not depend on one another even
        // though the store is not cleared here.
        keys::CurrentLevel.Set(store, c.level);
        EXPECT_EQ(progress::NextLevel(store, c.count), c.next) << c.level << " of " << c.count;
        EXPECT_EQ(keys::CurrentLevel.Get(store), c.level);  // Next stores it, not the rule
    }
}
