// A world on the game's own assets, with helpers to start a level the way
// the menus leave the store and to read the HUD.
#pragma once

#include "tests/support/TestWorld.h"

#include "engine/platform/Reachability.h"
#include "game/data/PlayerDataKeys.h"
#include "game/services/ContinuesInternetConnectivityController.h"
#include "game/session/GameManager.h"
#include "game/ui/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace korveld::testing {


class LevelWorld : public TestWorld {
public:
    // The level worlds play offline: no publisher server or ad network runs
    // beside these tests (tests/game/ads starts its own), so no advert covers
    // the level and no document is fetched.
    LevelWorld() : TestWorld(GameAssets()) {
        Reachability::SetOverride(NetworkReachability::NotReachable);
        // Offline on purpose: the no-connection screen would freeze every
        // level; it has tests of its own (tests/game/services).
        ContinuesInternetConnectivityController::SetWatching(false);
    }
    // Back to what every test process starts with (tests/TestMain.cpp).
    ~LevelWorld() { Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork); }

    // Stores the menu's choices and loads the gameplay scene.
    GameManager* StartLevel(int mode, int level, int vehicle = 0) {
        store().SetInt(keys::Mode.name, mode);
        store().SetInt(keys::CurrentLevel.name, level);
        store().SetInt(keys::CurrentVehicle.name, vehicle);
        if (!scenes().LoadNow("GamePlay", LoadSceneMode::Single)) return nullptr;
        return GameManager::Instance();
    }
    // Frames until the level is laid out (Career waits for its environment,
    // which is parsed on a worker thread: the frame after the request waits for
    // the parse), at most `seconds` of game time.
    bool WaitForLayout(double seconds = 12) {
        for (int i = 0; i < seconds * 60; ++i) {
            GameManager* gm = GameManager::Instance();
            if (gm && gm->isPostStartCalled) return true;
            Frame(1.0 / 60);
        }
        return false;
    }
    std::string TextAt(const Ref<Text>& t) const { return t ? t->text : std::string("<no text>"); }
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};

}  // namespace korveld::testing
