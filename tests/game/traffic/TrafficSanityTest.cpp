// Traffic as a player meets it: the shipped Open World level with its lane
// network, templates and pavements, the player's truck driven round the
// central block and through BREMEN's signalled crossing again and again
// (stopping behind traffic in its lane, running the lights), and
// the traffic around it counted as it goes: vehicles off the roads,
// traffic vehicles striking one another (faster than 1 m/s; slower meetings
// are touches in a queue), vehicles stuck past the stuck time, and
// pedestrians off their pavements. KORVELD_TRAFFIC_SANITY_SECONDS sets the
// game time driven (the default keeps CI's budget; 300 is the five-minute run).
#include "tests/game/session/LevelTestSupport.h"

#include "engine/core/Time.h"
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
#include <deque>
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

// The last seconds of one vehicle, printed when it leaves the road or strikes
// another (KORVELD_TRAFFIC_SANITY_TRACE=1), to tell the cause.
struct Trace {
    std::deque<std::string> lines;
    void Add(double t, GameObject* o) {
        auto* d = o->GetComponent<AIVehicle>();
        const Vector3 p = o->transform().position(), f = o->transform().forward();
        char line[256];
        std::snprintf(line, sizeof line,
                      "    %6.2f s (%7.1f, %7.1f) yaw %4.0f %5.1f km/h accel %5.2f steer %5.2f brake %d rear %d stop "
                      "%.1f held %d shoved %.0f s ago node %s/%s -> %s",
                      t, p.x, p.z, std::atan2(f.x, f.z) * math::kRad2Deg, d->vehicleSpeed, d->AIAccel, d->AISteer,
                      d->AIBrake, d->RearGear, d->stopTimer, d->trafficStop,
                      std::min(999.0, Time::time() - o->GetComponent<TrafficCarBody>()->lastShoved()),
                      d->currentNode && d->currentNode->transform().parent()
                          ? d->currentNode->transform().parent()->gameObject().name.c_str()
                          : "-",
                      d->currentNode ? d->currentNode->name.c_str() : "-",
                      d->nextNode ? d->nextNode->name.c_str() : "-");
        lines.emplace_back(line);
        if (lines.size() > 40) lines.pop_front();
    }
    void Print(const char* what) const {
        std::printf("  %s:\n", what);
        for (const auto& l : lines) std::printf("%s\n", l.c_str());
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
    std::map<GameObject*, int> honks, strikesSeen;
    std::map<GameObject*, Trace> traces;
    const bool trace = std::getenv("KORVELD_TRAFFIC_SANITY_TRACE") != nullptr;
    double driven = 0;
    Vector3 last = truck->transform().position();
    const int frames = static_cast<int>(seconds * 60);
    for (int f = 0; f < frames; ++f) {
        // The truck: pure pursuit of the loop at about 40 km/h, slower into turns.
        const Vector3 p = truck->transform().position();
        const Vector3 target = route.Target(p, 16);
        const Vector3 local = truck->transform().InverseTransformPoint(target);
        const float angle = std::atan2(local.x, local.z) * math::kRad2Deg;
        float wanted = std::fabs(angle) > 20 ? 18.0f : 40.0f;
        // Like a player it stops behind traffic in its lane (ramming a queue
        // held at a red light would be the truck's pile-up, not the traffic's),
        // but it runs the lights and meets whatever crosses.
        const Vector3 ahead = truck->transform().forward();
        if (auto hit = Physics::Raycast(p + Vector3(0, 1, 0), ahead, 16, LayerBit(11)); hit && hit->distance < 14)
            wanted = 0;
        const float speed = car->speed();
        car->SetInput(speed < wanted ? 0.6f : 0.0f, speed > wanted + 5 || wanted == 0 ? 0.5f : 0.0f, std::clamp(angle / 25, -1.f, 1.f),
                      false);
        world.Frame(1.0 / 60);
        driven += math::Distance(truck->transform().position(), last);
        last = truck->transform().position();
        if (f % 6 != 0) continue;  // ten looks a second
        if (trace && f % 600 == 0)
            std::printf("  truck at %.0f s: (%.1f, %.1f), %.1f km/h\n", f / 60.0, last.x, last.z, car->speed());
        if (trace && f % 1800 == 0)
            for (auto& [o, t] : traces)
                if (o->activeSelf() && !t.lines.empty() &&
                    math::Distance(o->transform().position(), last) < 60)
                    std::printf("  near the truck:\n%s\n", t.lines.back().c_str());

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
            if (trace) {
                traces[o].Add(f / 60.0, o);
                const int struck = o->GetComponent<TrafficCarBody>()->trafficStrikes();
                if (struck != strikesSeen[o]) {
                    strikesSeen[o] = struck;
                    traces[o].Print("struck another");
                }
            }
            if (!OnRoad(o->transform().position()) && offNow.insert(o).second) {
                ++offRoad;
                const Vector3 q = o->transform().position();
                auto* d = o->GetComponent<AIVehicle>();
                std::printf("  off the road at %.0f s: (%.1f, %.1f), %.1f km/h, blocked %d\n", f / 60.0, q.x, q.z,
                            d->vehicleSpeed, d->RearGear);
                if (trace) traces[o].Print("left the road");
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
