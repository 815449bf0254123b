// Leaving a level through its buttons and coming back leaves nothing behind:
// the objects kept across scenes (the wallet, the debug gate, the delayed
// calls, the analytics controller) stay one of each however often the
// gameplay scene and the main menu are loaded again.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/core/World.h"
#include "game/analytics/GameAnalyticsController.h"
#include "game/data/Data_Container.h"
#include "game/menus/MainMenu.h"

using namespace korveld;
using korveld::testing::LevelWorld;

namespace {

// Frames until a level controller other than `previous` has laid its level
// out, at most 30 s of game time (two loading screens and the main menu's).
// At the main menu the player picks the stored level: its loading screen shows.
GameManager* NextLevel(LevelWorld& world, const Ref<GameManager>& previous) {
    for (int frame = 0; frame < 30 * 60; ++frame) {
        GameManager* gm = GameManager::Instance();
        if (!previous && gm && gm->isPostStartCalled) return gm;
        if (MainMenu* menu = FindObjectOfType<MainMenu>(); menu && menu->loadingPanel)
            menu->loadingPanel->SetActive(true);
        world.Frame(1.0 / 60);
    }
    return nullptr;
}

template <class T>
int Live() {
    int n = 0;
    World::Current().scenes().ForEachObject(
        [&](GameObject& o) {
            n += static_cast<int>(o.GetComponents<T>().size());
            return true;
        },
        true);
    return n;
}

}  // namespace

TEST(LevelReload, ObjectsStayTheSameOverRestartsAndTripsHomeInBothModes) {
    struct Case {
        const char* name;
        int mode;
        void (GameManager::*leave)();
    };
    const Case cases[] = {
        {"Open World, restart", 0, &GameManager::Restart},
        {"Open World, home", 0, &GameManager::Home},
        {"Career, restart", 1, &GameManager::Restart},
        {"Career, home", 1, &GameManager::Home},
    };
    for (const Case& c : cases) {
        LevelWorld world;
        world.scenes().LoadNow("MainMenu", LoadSceneMode::Single);  // a run starts at the menu
        world.store().SetInt(keys::Mode.name, c.mode);
        Ref<GameManager> gm;
        std::vector<size_t> objects;  // at each level's layout
        for (int visit = 0; visit < 6; ++visit) {
            gm = NextLevel(world, gm);
            ASSERT_TRUE(gm) << c.name << ": visit " << visit << " did not lay a level out";
            objects.push_back(world.ObjectCount());
            ((*gm).*c.leave)();
        }
        // The first visit comes from the menu; every later one from a level.
        for (size_t visit = 2; visit < objects.size(); ++visit)
            EXPECT_EQ(objects[visit], objects[1]) << c.name << ": visit " << visit;
        EXPECT_EQ(Live<Data_Container>(), 1) << c.name;
        EXPECT_LE(Live<GameAnalyticsController>(), 2) << c.name;  // the current one and the scene's own
    }
}
