// A resource file as the game reads it: the input is written as
// assets/resources/FuzzInput.json beside the game's own resources (which it may
// instance or name), loaded through Resources into a fresh world with every
// game component registered, instanced a second time from the parsed file,
// stepped for a few frames, partly destroyed, then torn down with the world.
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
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
    assets.WriteResource("FuzzInput", fuzz::AsText(data, size));

    WorldOptions options;
    options.assetsRoot = assets.root();
    World world(std::move(options));
    world.scenes().CreateScene("Fuzz");

    PrefabRef prefab = Resources::LoadPrefab("FuzzInput");
    if (!prefab) return 0;
    Ref<GameObject> first = Instantiate(prefab);
    world.StepFrames(2);
    Ref<GameObject> second = Instantiate(prefab, Vector3(12, 0, -4), math::Euler(0, 90, 0));
    world.StepFrames(2);
    if (GameObject* object = first.Get()) Destroy(object);
    world.StepFrames(1);
    if (GameObject* object = second.Get()) object->SetActive(false);
    world.StepFrames(1);
    return 0;
}
