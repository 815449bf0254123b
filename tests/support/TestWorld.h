// The tests' world: fixed 1/60 s frames, an in-memory store, a fixed random
// start value and a scene ready for objects. Test assets live in tests/assets.
#pragma once

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"

#include <string>

namespace korveld::testing {

// The game's own assets folder in the source tree.
inline std::string GameAssets() { return std::string(KORVELD_SOURCE_DIR) + "/assets"; }

inline std::string TestAssets() { return std::string(KORVELD_SOURCE_DIR) + "/tests/assets"; }

inline WorldOptions TestOptions(std::string assetsRoot = TestAssets()) {
    WorldOptions o;
    o.frameStep = 1.0 / 60.0;
    o.randomState = 12345;
    o.assetsRoot = std::move(assetsRoot);
    return o;
}

class TestWorld : public World {
public:
    explicit TestWorld(std::string assetsRoot = TestAssets()) : World(TestOptions(std::move(assetsRoot))) {
        scenes().CreateScene("Test");
    }
    KeyValueStore& prefs() { return store(); }
};

}  // namespace korveld::testing
