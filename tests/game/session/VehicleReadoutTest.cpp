// The driving HUD's readout: speed and drive direction from the driven
// vehicle, the checkpoint marker from the route line.
#include "tests/game/session/LevelTestSupport.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawOrder.h"
#include "engine/ui/UIEvents.h"
#include "engine/vehicle/CarController.h"
#include "game/map/RouteLine.h"
#include "game/session/VehicleReadout.h"

#include <algorithm>

using namespace korveld;
using korveld::testing::LevelWorld;

// Bearings are in degrees, positive to the right, and each arrow covers 45 degrees centred on its
// direction. The edge beside straight ahead is at 22.5, so -22 still points up and -23 points
// up-left. 350 + 360 wraps to -10 and points up. Metres are rounded before the unit is chosen:
// 999.6 becomes 1000 and reads "1.0 km", not "1000 m". A negative distance reads as 0.
TEST(VehicleReadout, TheCheckpointLabelPointsByEighthsAndShortensLongDistances) {
    struct Case {
        float bearing, metres;
        const char* label;
    };
    for (Case c : {Case{0, 120, "\u2191 120 m"}, Case{90, 12.4f, "\u2192 12 m"}, Case{-90, 0, "\u2190 0 m"},
                   Case{180, 1540, "\u2193 1.5 km"}, Case{-170, 999.6f, "\u2193 1.0 km"}, Case{44, 5, "\u2197 5 m"},
                   Case{-22, 5, "\u2191 5 m"}, Case{-23, 5, "\u2196 5 m"}, Case{350 + 360, 5, "\u2191 5 m"},
                   Case{135, -3, "\u2198 0 m"}})
        EXPECT_EQ(VehicleReadout::CheckpointLabel(c.bearing, c.metres), c.label) << c.bearing << " " << c.metres;
}

namespace {
// Starts level 1 of mode 0 and runs one frame before looking for the readout. A fatal assertion in
// SetUp keeps the test body from running, so the tests use both pointers without checking them
// again.
struct Readout : ::testing::Test {
    LevelWorld world;
    GameManager* gm = nullptr;
    VehicleReadout* readout = nullptr;
    void SetUp() override {
        gm = world.StartLevel(0, 1);
        ASSERT_TRUE(gm);
        ASSERT_TRUE(world.WaitForLayout());
        gm->StartGame();
        world.Frame(1.0 / 60);
        GameObject* o = GameObject::Find("Canvas/GameplayPanel/DriveReadout");
        ASSERT_TRUE(o);
        readout = o->GetComponent<VehicleReadout>();
        ASSERT_TRUE(readout);
    }
    CarController& Car() { return *gm->vehicleObj->GetComponent<CarController>(); }
};
}  // namespace

TEST_F(Readout, SpeedAndDriveDirectionFollowTheTruck) {
    EXPECT_EQ(readout->gearText->text, "D");
    // Full throttle is given afresh before each of 180 frames, 3 s in all.
    for (int i = 0; i < 180; ++i) {
        Car().SetInput(1, 0, 0, false);
        world.Frame(1.0 / 60);
    }
    const float speed = Car().speed();
    ASSERT_GT(speed, 5.0f) << "the truck did not pull away";
    // The label shows the speed rounded to the nearest whole number, so 17.6 would read "18". The
    // speed is read after the last frame, with no step in between, so both describe the same
    // moment.
    EXPECT_EQ(readout->speedText->text, std::to_string(std::lround(speed)));
    EXPECT_EQ(readout->gearText->text, "D");

    Car().StopEngine();
    world.Frame(1.0 / 60);
    EXPECT_EQ(readout->gearText->text, "N");
}

TEST_F(Readout, TheCheckpointMarkerShowsOnlyWhileARouteIsDrawn) {
    LineRendererMapDrawer* route = LineRendererMapDrawer::Instance();
    ASSERT_TRUE(route);
    route->doRun = false;  // an Open World start: no route until the trailer is hitched
    world.Frame(1.0 / 60);
    EXPECT_FALSE(LevelWorld::Shown(readout->checkpointMarker));

    GameObject* point = GameObject::Create("NextPoint");
    const Transform& truck = gm->vehicleObj->transform();
    // A point 80 units along the truck's forward axis has a bearing of 0 and lies under the
    // kilometre limit, hence the up arrow and "80 m". Only one frame follows, so the truck has no
    // time to roll far enough to change the rounded number.
    point->transform().SetPosition(truck.position() + truck.forward() * 80.0f);
    route->doRun = true;
    route->SetNewEndPoint(point);
    world.Frame(1.0 / 60);
    ASSERT_TRUE(LevelWorld::Shown(readout->checkpointMarker));
    EXPECT_EQ(readout->checkpointText->text, "\u2191 80 m");
}

// The fail panel is drawn after, and so over, every HUD control still shown
// under it, and a press there reaches the panel, not the control.
TEST_F(Readout, TheFailPanelCoversTheHudButtonsLeftShown) {
    gm->fuelButton->SetActive(true);  // a work button the sequences leave on
    gm->MissionFail();
    world.Step(1.5);
    ASSERT_TRUE(LevelWorld::Shown(gm->missionFailPanel));
    const std::vector<Graphic*> order = GraphicsInDrawOrder();
    // Gives the place of an object's graphic in the draw order, or `end()` if it is not drawn. An
    // earlier place means drawn underneath, which is why both lookups are checked against `end()`
    // before they are compared.
    auto at = [&](const GameObject& o) {
        return std::find_if(order.begin(), order.end(), [&](Graphic* g) { return &g->gameObject() == &o; });
    };
    const auto panel = at(*gm->missionFailPanel);
    ASSERT_NE(panel, order.end());
    for (Graphic* g : gm->fuelButton->GetComponentsInChildren<Graphic>()) {
        const auto it = at(g->gameObject());
        ASSERT_NE(it, order.end()) << g->gameObject().name;
        EXPECT_LT(it, panel) << g->gameObject().name << " is drawn over the fail panel";
    }
    const Rect button = gm->fuelButton->GetComponent<RectTransform>()->screenRect();
    // Draw order alone does not prove who gets a press, so a ray is cast at the button's centre.
    // It may hit a child of the panel, so the hit is tested by its ancestry and not compared with
    // the panel itself.
    GameObject* hit = UIEvents::Raycast(button.center());
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->transform().IsChildOf(gm->missionFailPanel->transform())) << hit->name;
}
