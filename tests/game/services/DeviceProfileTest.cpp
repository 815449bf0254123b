// The device quality profile: the memory tiers at their bounds, what each
// tier stores once and applies at every launch, and the native resolution
// kept from the first query.
#include "tests/support/TestWorld.h"

#include "engine/platform/Application.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "game/services/HardCoreSystemSettingsController.h"
#include "game/services/ServiceKeys.h"
#include "game/services/SettingsStoreExtensions.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// Forces memory and display sizes on the device, lets the settings controller run for a frame, and
// reads back what it stored and applied. TierOf is first checked alone at its bounds, as the
// stored levels depend on the tier. DeviceLaunch sets the device up in its constructor and creates
// the controller only in Run, so a test can change the device in between. Two Run calls on one
// DeviceLaunch share a store and act as two launches of the same installation.
TEST(DeviceProfile, MemorySizesSortIntoTheSixTiersAtTheirBounds) {
    struct Case {
        int megabytes;
        RamType tier;
    };
    // The first bound belongs to the lower tier, 2100 still being _2GB, while the later ones open
    // the higher tier: 3149 is _3GB and 3150 is _4GB.
    for (Case c : {Case{512, RamType::_2GB}, Case{2100, RamType::_2GB}, Case{2101, RamType::_3GB},
                   Case{3149, RamType::_3GB}, Case{3150, RamType::_4GB}, Case{4149, RamType::_4GB},
                   Case{4150, RamType::_6GB}, Case{6199, RamType::_6GB}, Case{6200, RamType::_8GB},
                   Case{8399, RamType::_8GB}, Case{8400, RamType::_12GB}, Case{65536, RamType::_12GB}})
        EXPECT_EQ(HardCoreSystemSettingsController::TierOf(c.megabytes), c.tier) << c.megabytes;
}

struct DeviceLaunch {
    TestWorld world;
    explicit DeviceLaunch(int megabytes, int width = 2400, int height = 1080) {
        DeviceInfo::SetGraphicsMemoryOverride(megabytes);
        Screen::SetDisplay(width, height, 400);
    }
    void Run() {
        GameObject::Create("Profile")->AddComponent<HardCoreSystemSettingsController>();
        world.StepFrames(1);
    }
};

TEST(DeviceProfile, EachTierStoresItsLevelsOnceAndCutsTheResolutionOfTheWeakestAtEveryLaunch) {
    struct Case {
        int megabytes;
        int post, quality, detail, fps, width, height;
    };
    // From 2400 x 1080, the 2000 MB row is cut to 70 %, giving 1680 x 756, and the 3000 and 4000
    // MB rows to two thirds, giving 1600 x 720. From 5000 MB up the size is left alone.
    for (Case c : {Case{2000, 0, 0, 0, 30, 1680, 756}, Case{3000, 1, 1, 0, 30, 1600, 720},
                   Case{4000, 2, 1, 0, 30, 1600, 720}, Case{5000, 3, 2, 1, 60, 2400, 1080},
                   Case{8000, 3, 2, 2, 60, 2400, 1080}, Case{12000, 3, 3, 3, 60, 2400, 1080}}) {
        // A new launch for each row, because levels already stored are kept and would hide those
        // of the next tier.
        DeviceLaunch launch(c.megabytes);
        launch.Run();
        KeyValueStore& s = launch.world.store();
        const std::string at = std::to_string(c.megabytes) + " MB";
        EXPECT_EQ(keys::MobileRam.Get(s), c.megabytes) << at;
        EXPECT_EQ(keys::PostProcessingSettings.Get(s), c.post) << at;
        EXPECT_EQ(keys::CurrentQualitySettings.Get(s), c.quality) << at;
        EXPECT_EQ(keys::CurrentScriptQualitySettings.Get(s), c.detail) << at;
        EXPECT_EQ(Application::targetFrameRate(), c.fps) << at;
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.quality) << at;
        EXPECT_EQ(Screen::width(), c.width) << at;
        EXPECT_EQ(Screen::height(), c.height) << at;
    }
}

TEST(DeviceProfile, ALaterLaunchKeepsThePlayersLevelsTheFirstTierAndTheFirstNativeSize) {
    DeviceLaunch launch(2000);
    launch.Run();
    KeyValueStore& s = launch.world.store();
    // The first run stored 0 here for 2000 MB, so a 3 read back later shows that the second launch
    // did not write that tier's level over it.
    keys::CurrentQualitySettings.Set(s, 3);  // the player's own choice since
    // The next launch: the device reports more memory and a rotated display.
    DeviceInfo::SetGraphicsMemoryOverride(16000);
    Screen::SetDisplay(1080, 2400, 400);
    // The old controller is destroyed and given a frame to go before Run creates another object of
    // the same name.
    for (GameObject* o : {GameObject::Find("Profile")}) Destroy(o);
    launch.world.StepFrames(1);
    launch.Run();
    EXPECT_EQ(keys::MobileRam.Get(s), 2000);
    EXPECT_EQ(keys::CurrentQualitySettings.Get(s), 3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    // The display now reports a width of 1080, so 2400 can only come from the stored size. A cut
    // taken from the new width would give 756 instead of 1680.
    EXPECT_EQ(SettingsStoreExtensions::ScreenWidth(), 2400);
    EXPECT_EQ(Screen::width(), 1680);  // still 70 % of the size stored first
}

TEST(DeviceProfile, SwitchedOffTheControllerDoesNothing) {
    DeviceLaunch launch(2000);
    GameObject* object = GameObject::Create("Profile");
    object->SetActive(false);  // as a scene file sets the editor value before the object wakes
    object->AddComponent<HardCoreSystemSettingsController>()->doRunOnStart = false;
    object->SetActive(true);
    launch.world.StepFrames(1);
    // Asks for the key itself, since its absence shows that nothing was written. The width is a
    // second sign: at 2000 MB a run would have cut it to 1680.
    EXPECT_FALSE(launch.world.store().HasKey(keys::MobileRam.name));
    EXPECT_EQ(Screen::width(), 2400);
}

TEST(DeviceProfile, TheMachinesOwnMemoryIsReadWhenNothingIsForced) {
    TestWorld world;
    EXPECT_GT(DeviceInfo::ReadSystemMemory(), 0);
    // Must be compared before a driver figure is set: until then the graphics size falls back to
    // system memory, and afterwards the reported 3072 takes its place.
    EXPECT_EQ(DeviceInfo::graphicsMemorySize(), DeviceInfo::systemMemorySize());
    DeviceInfo::SetReportedGraphicsMemory(3072);  // what a GL driver says
    EXPECT_EQ(DeviceInfo::graphicsMemorySize(), 3072);
}

}  // namespace
