// Traffic as a player meets it: the shipped Open World level with its lane
// network, templates and pavements, the player's truck driven round the
// central block and through BREMEN's signalled crossing again and again, and
// the traffic around it counted as it goes: vehicles off the roads,
// traffic vehicles striking one another (faster than 1 m/s; slower meetings
// are touches in a queue), vehicles stuck past the stuck time, and
// pedestrians off their pavements. KORVELD_TRAFFIC_SANITY_SECONDS sets the
// game time driven (the default keeps CI's budget; 300 is the five-minute run).
#include "tests/game/session/LevelTestSupport.h"

#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/PlayerCarInput.h"
#include "game/traffic/AICharacterControl.h"
#include "game/traffic/AIContoller.h"
#include "game/traffic/AIVehicle.h"
#include "game/traffic/TrafficCarBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

using namespace korveld;
using korveld::testing::LevelWorld;

namespace {

constexpr int32_t kPavement = 1 << 3;
constexpr float kKeepRight = 3.5f;  // the truck keeps to its lane, right of the centreline

// The loop driven: BREMEN (0, 0) -> MILAN (0, 500) -> VENICE -> FRANKFURT ->
// BREMEN -> BERLIN -> PRAGUE -> MUNICH -> BREMEN, corner to corner.
const std::vector<Vector2> kLoop = {{0, -480}, {0, 500},     {500, 500}, {500, 0}, {0, 0},
                                    {-500, 0}, {-500, -500}, {0, -500},  {0, -480}};

// A point on the loop `ahead` metres past the one nearest `p`, shifted right of the way.
struct Route {
    size_t leg = 0;
    Vector3 Target(const Vector3& p, float ahead) {
        for (;;) {
            const Vector2 a = kLoop[leg], b = kLoop[(leg + 1) % kLoop.size()];
            const Vector2 dir = glm::normalize(b - a);
            const float along = glm::dot(Vector2(p.x, p.z) - a, dir);
            const float length = glm::length(b - a);
            if (along + ahead > length && leg + 1 < kLoop.size() - 1 && along > length - 14) {
                ++leg;
                continue;
            }
            if (along > length - 3 && leg + 1 >= kLoop.size() - 1) leg = 0;
            const Vector2 right(dir.y, -dir.x);
            Vector2 t = a + dir * std::min(along + ahead, length) + right * kKeepRight;
            return {t.x, 0, t.y};
        }
    }
};

bool OnRoad(const Vector3& p) {
    auto hit = Physics::Raycast(p + Vector3(0, 2, 0), Vector3(0, -1, 0), 10, LayerBit(8));
    return hit && hit->collider->gameObject().name.rfind("Road_", 0) == 0;
}

}  // namespace

TEST(TrafficSanity, DrivingThroughTheCityTrafficKeepsToItsRoadsAndPedestriansToTheirPavements) {
    double seconds = 30;
    if (const char* s = std::getenv("KORVELD_TRAFFIC_SANITY_SECONDS")) seconds = std::atof(s);
    LevelWorld world;
    ASSERT_TRUE(world.StartLevel(0, 1));
    ASSERT_TRUE(world.WaitForLayout());
    GameManager* gm = GameManager::Instance();
    gm->timeLeft = 100000;  // the level's own clock is not what this run is about
    GameObject* truck = gm->vehicleObj.Get();
    ASSERT_TRUE(truck);
    if (auto* input = truck->GetComponent<PlayerCarInput>()) input->SetEnabled(false);
    auto* car = truck->GetComponent<CarController>();
    ASSERT_TRUE(car);
    car->StartEngine();
    truck->transform().SetPositionAndRotation({kKeepRight, 0.8f, -460}, math::Euler(0, 0, 0));
    car->ResetVehicle();
    AIContoller* traffic = AIContoller::Instance();
    ASSERT_TRUE(traffic);

    Route route;
    int offRoad = 0, stuck = 0, offPavement = 0, deaths = 0;
    std::set<GameObject*> offNow, stuckNow, offPavementNow;
    std::map<GameObject*, bool> wasActive;
    int placements = 0, humanPlacements = 0;
    std::map<GameObject*, int> honks;
    double driven = 0;
    Vector3 last = truck->transform().position();
    const int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        // The truck: pure pursuit of the loop at about 40 km/h, slower into turns.
        const Vector3 p = truck->transform().position();
        const Vector3 target = route.Target(p, 16);
        const Vector3 local = truck->transform().InverseTransformPoint(target);
        const float angle = std::atan2(local.x, local.z) * math::kRad2Deg;
        const float wanted = std::fabs(angle) > 20 ? 18.0f : 40.0f;
        const float speed = car->speed();
        car->SetInput(speed < wanted ? 0.6f : 0.0f, speed > wanted + 5 ? 0.5f : 0.0f, std::clamp(angle / 25, -1.f, 1.f),
                      false);
        world.Frame(1.0 / 60);
        driven += math::Distance(truck->transform().position(), last);
        last = truck->transform().position();
        if (f % 6 != 0) continue;  // ten looks a second

        for (const auto& v : traffic->vehicleInstancedList) {
            GameObject* o = v.Get();
            if (!o) continue;
            const bool on = o->activeSelf();
            if (on && !wasActive[o]) {
                ++placements;
                offNow.erase(o);
                stuckNow.erase(o);
            }
            wasActive[o] = on;
            if (!on) continue;
            if (!OnRoad(o->transform().position()) && offNow.insert(o).second) {
                ++offRoad;
                const Vector3 q = o->transform().position();
                auto* d = o->GetComponent<AIVehicle>();
                std::printf("  off the road at %.0f s: (%.1f, %.1f), %.1f km/h, blocked %d\n", f / 60.0, q.x, q.z,
                            d->vehicleSpeed, d->RearGear);
            }
            auto* driver = o->GetComponent<AIVehicle>();
            if (driver->resetTime > AIVehicle::kStuckTime - 0.2f && stuckNow.insert(o).second) ++stuck;
            honks[o] = driver->honks();
        }
        for (const auto& h : traffic->humansInstancedList) {
            GameObject* o = h.Get();
            if (!o) continue;
            const bool on = o->activeSelf();
            if (on && !wasActive[o]) {
                ++humanPlacements;
                offPavementNow.erase(o);
            }
            wasActive[o] = on;
            auto* walker = o->GetComponent<AICharacterControl>();
            if (!on || walker->isDead()) continue;
            auto spot = Navigation::SamplePosition(o->transform().position(), 1.0f, kPavement);
            if (!spot && offPavementNow.insert(o).second) ++offPavement;
        }
    }
    for (const auto& h : traffic->humansInstancedList)
        if (h) deaths += h->GetComponent<AICharacterControl>()->deaths();
    int strikes = 0, shoved = 0;  // each strike is heard by both vehicles
    for (const auto& v : traffic->vehicleInstancedList)
        if (v) {
            strikes += v->GetComponent<TrafficCarBody>()->trafficStrikes();
            shoved += v->GetComponent<TrafficCarBody>()->shovedStrikes();
        }
    strikes /= 2;
    shoved /= 2;
    int honked = 0;
    for (auto& [o, n] : honks) honked += n;
    std::printf(
        "traffic sanity, %.0f s of game time: truck drove %.0f m; %d vehicle placements, %d pedestrian placements; "
        "left the network %d, traffic vehicles striking each other %d (and %d after the truck shoved one), "
        "stuck past %.0f s %d, pedestrians off the pavement %d; pedestrians killed %d, honks %d\n",
        seconds, driven, placements, humanPlacements, offRoad, strikes, shoved, AIVehicle::kStuckTime, stuck,
        offPavement, deaths, honked);
    RecordProperty("stuck", stuck);
    EXPECT_GT(driven, seconds * 4);  // the truck really went round
    EXPECT_GT(placements, 5);
    EXPECT_GT(humanPlacements, 3);
    EXPECT_EQ(offRoad, 0);
    EXPECT_EQ(strikes, 0);
    EXPECT_EQ(offPavement, 0);
}
