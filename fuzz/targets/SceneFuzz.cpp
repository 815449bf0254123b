// A scene file as the game reads it: the input is written as
// assets/scenes/FuzzInput.json beside the game's own scenes and resources,
// loaded at once into a fresh world with every game component registered and
// stepped, loaded a second time additively through the asynchronous path (read
// on the worker, activated a frame later), unloaded, and torn down with the world.
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

using namespace korveld;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::FuzzAssets assets;
    assets.WriteScene("FuzzInput", fuzz::AsText(data, size));

    WorldOptions options;
    options.assetsRoot = assets.root();
    World world(std::move(options));

    if (!world.scenes().LoadNow("FuzzInput", LoadSceneMode::Single)) return 0;
    world.StepFrames(3);
    SceneManager::LoadSceneAsync("FuzzInput", LoadSceneMode::Additive);
    world.StepFrames(3);
    SceneManager::UnloadSceneAsync("FuzzInput");
    world.StepFrames(2);
    return 0;
}
