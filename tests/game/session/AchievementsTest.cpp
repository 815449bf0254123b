// Achievements booked at the end of a level, unless already claimed.
#include "game/data/PlayerDataKeys.h"
#include "tests/game/session/LevelTestSupport.h"

using namespace korveld;
using korveld::testing::LevelWorld;

// Plays a whole level per case and checks which achievement keys the end of the level writes. A
// case seeds the player data store, starts the level, plays for a set time and completes the
// mission. The bookkeeping then runs during the count-ups, so the key is read after those.
TEST(Achievements, PlayTimeEarningsAndUnlockCountsMakeThemAvailableUnlessClaimed) {
    struct Case {
        const char* name;
        std::vector<std::pair<keys::IntKey, int>> before;
        double play;
        keys::IntKey key;
        int expected;
    };
    using namespace keys;
    // The seeds sit just below a threshold: 590 + 12 seconds passes 600, 1195 + 6 passes 1200, and
    // 49800 + the reward of 300 passes 49999.
    const std::vector<Case> cases = {
        {"ten minutes played", {{GameTime, 590}}, 12, Achievement1Available, 1},
        {"ten minutes, claimed", {{GameTime, 590}, {Achievement1Claimed, 1}}, 12, Achievement1Available, 0},
        {"twenty minutes played", {{GameTime, 1195}}, 6, Achievement3Available, 1},
        {"earnings above 49999", {{GameEarnings, 49800}}, 1, Achievement5Available, 1},
        {"earnings, claimed", {{GameEarnings, 49800}, {Achievement5Claimed, 1}}, 1, Achievement5Available, 0},
        {"four levels open", {{LevelsUnlocked, 3}, {CurrentLevel, 3}}, 1, Achievement4Available, 1},
        {"fourteen levels open", {{LevelsUnlocked, 13}, {CurrentLevel, 13}}, 1, Achievement6Available, 1},
        {"fourteen, claimed", {{LevelsUnlocked, 13}, {Achievement6Claimed, 1}}, 1, Achievement6Available, 0},
    };
    for (const Case& c : cases) {
        LevelWorld world;
        for (auto& [key, value] : c.before) key.Set(world.store(), value);
        int level = CurrentLevel.Get(world.store());
        GameManager* gm = world.StartLevel(0, level);
        ASSERT_TRUE(world.WaitForLayout());
        // Written again after the start, so MissionComplete finds the case's level whatever the
        // start left in the key.
        CurrentLevel.Set(world.store(), level);
        gm->levelInfo->levelReward = 300;
        world.Step(c.play);
        gm->MissionComplete();
        world.Step(8);  // the count-ups end with the earnings bookkeeping
        EXPECT_EQ(c.key.Get(world.store()), c.expected) << c.name;
    }
}
