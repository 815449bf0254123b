// A scene authored as data: truck and trailer resources, the controls, the
// follow camera and a gate trigger wired by references, driven by the race
// button through the gate.
#include "tests/engine/vehicle/VehicleScene.h"

#include "engine/core/SceneManager.h"
#include "engine/vehicle/FollowCamera.h"
#include "engine/vehicle/MobileControls.h"
#include "engine/vehicle/TouchButton.h"
#include "engine/vehicle/TrailerHitch.h"
#include "tests/engine/physics/components/ComponentScene.h"

using namespace korveld;
using namespace korveld::testing;

namespace {

class VehicleSceneFile : public VehicleScene {};

}  // namespace

TEST_F(VehicleSceneFile, TowYardDrivesThroughItsGateOnTheRaceButton) {
    MobileControls::SetMobileController(MobileControls::Buttons);
    LogCapture log;
    ASSERT_TRUE(world.scenes().LoadNow("TowYard", LoadSceneMode::Single));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    GameObject* truck = GameObject::Find("Truck");
    GameObject* gate = GameObject::Find("Gate");
    ASSERT_TRUE(truck && gate);
    auto* gateLog = gate->AddComponent<ContactLog>();
    world.StepFrames(1);
    auto* hitch = truck->GetComponent<TrailerHitch>();
    EXPECT_TRUE(hitch->isConnected());  // snapped from 0.4 m away at Start
    EXPECT_TRUE(GameObject::Find("Camera")->GetComponent<FollowCamera>()->trailerConnected());

    TouchButton::Find(TouchRole::Race)->Press();
    Run(15.0f);
    const auto& lines = gateLog->lines;
    // Truck, cab and trailer each pass through once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "enter:Truck"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "exit:Truck"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "enter:Trailer"), 1);
    EXPECT_GT(truck->transform().position().z, 60.0f);
}
