// What the sound device is asked to do over a level: a restart asks no more
// of it than the first start did, and a truck pulling away asks in steps of
// its engine note, not twice a frame.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/TouchButton.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuSound.h"

#include <vector>

using namespace korveld;
using korveld::testing::LevelWorld;

namespace {

// Frames until a level controller other than `previous` has laid its level
// out. At the main menu the player presses for the stored level: a click,
// and its loading screen shows.
GameManager* NextLevelHeard(LevelWorld& world, const Ref<GameManager>& previous) {
    for (int frame = 0; frame < 30 * 60; ++frame) {
        GameManager* gm = GameManager::Instance();
        if (!previous && gm && gm->isPostStartCalled) return gm;
        if (MainMenu* menu = FindObjectOfType<MainMenu>(); menu && menu->loadingPanel && !menu->loadingPanel->activeSelf()) {
            MenuSound::Click();
            menu->loadingPanel->SetActive(true);
        }
        world.Frame(1.0 / 60);
    }
    return nullptr;
}

constexpr double kSoundDriveSeconds = 4;

}  // namespace

TEST(LevelSound, ARestartAsksNoMoreOfTheSoundDeviceThanTheFirstStart) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode ? "Career" : "Open World");
        LevelWorld world;
        auto* heard = world.Service<AudioSystem>().recorder();
        ASSERT_TRUE(heard);
        world.scenes().LoadNow("MainMenu", LoadSceneMode::Single);
        world.store().SetInt(keys::Mode.name, mode);
        Ref<GameManager> gm;
        std::vector<uint64_t> visits, driving;  // requests per visit, from the previous level's end to this one's
        for (int visit = 0; visit < 4; ++visit) {
            const uint64_t before = heard->recordedCount();
            gm = NextLevelHeard(world, gm);
            ASSERT_TRUE(gm) << "visit " << visit;
            mode ? gm->StartEngine() : gm->StartGame();
            TouchButton* race = TouchButton::Find(TouchRole::Race);
            ASSERT_TRUE(race);
            const uint64_t drivingFrom = heard->recordedCount();
            race->Press();
            world.Step(kSoundDriveSeconds);
            race->Release();
            driving.push_back(heard->recordedCount() - drivingFrom);
            if (visit == 0) {
                const CarController* car = gm->vehicleObj->GetComponent<CarController>();
                ASSERT_TRUE(car);
                EXPECT_GT(car->speed(), 15.0f) << "the truck did not pull away: nothing was asked of the engine note";
            }
            gm->Pause();
            world.Step(0.5);
            gm->Restart();
            visits.push_back(heard->recordedCount() - before);
        }
        for (size_t visit = 1; visit < visits.size(); ++visit)
            EXPECT_LE(visits[visit], visits[0]) << "restart " << visit << " against the first start";
        // Four seconds of pulling away through the gears, 240 frames: the
        // engine note moves every frame but is sent a step at a time.
        for (uint64_t n : driving) EXPECT_LT(n, kSoundDriveSeconds * 60 / 2) << "requests while pulling away";
        RecordProperty(mode ? "career_first_start" : "open_world_first_start", static_cast<int>(visits[0]));
        RecordProperty(mode ? "career_restart" : "open_world_restart", static_cast<int>(visits[1]));
    }
}
