// Physics figures, each beside the plain Bullet call on the same scene:
//  - 10 m rays in a city of 10,000 static buildings and 10,000 parked or
//    driving cars (kinematic): goal 1,000,000 rays/s;
//  - a frame's sensor rays of 10,000 drivers (20,004 rays from 3,334 cars) as
//    one batch (RayBatch, answered in grid-cell order) beside the same rays
//    one call each, and beside Bullet's rayTest given them in cell order;
//  - sphere overlaps of radius 25 m in the same city: goal 200,000/s;
//  - one step with 1,000 driving cars among 10,000 buildings: goal under 1 ms;
//  - the truck's four wheel rays (1.7 m down from the spring tops, leaving
//    out the chassis) on the same city with its ground, per ray, beside
//    Bullet's rayTest with the same filter;
//  - 5,000 kinematic cars made at one point (a traffic pool filled at its
//    spawn point) and the step after, beside the same bodies added to a
//    plain Bullet world.
// The Bullet worlds are set up as one would plainly, with their broadphase
// tree optimised (btDbvtBroadphase::optimize) before anything is timed.
// Run: build/bin/bench_platform --benchmark_filter=Physics
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayBatch.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

using namespace korveld;

namespace {

// Times the engine's PhysicsWorld and Bullet on the same town, so each figure of ours has one to
// stand beside. Layout() draws the buildings, cars and street points once from a fixed seed, and
// OurCity and BulletCity fill their worlds from it. The ray and overlap benchmarks only query and
// share one full city per engine, while the step and wheel benchmarks change theirs and keep their
// own. The pile-up builds a fresh world on each pass. The hit_share and found_per_query counters
// show whether both sides did comparable work.
constexpr int kBuildings = 10000;
constexpr int kCars = 10000;
constexpr int kDrivingCars = 1000;
constexpr float kBlock = 14.0f;                // m between street centre lines
// Its square equals kBuildings, so each block gets exactly one building. With more buildings the
// rows would run on past the town's edge.
constexpr int kBlocksPerSide = 100;            // 1.4 km square town
constexpr float kStep = 0.02f;                 // s
// Half sizes, as both engines' boxes take them: the car is 2 m wide, 1.5 m high and 4.5 m long,
// with its length along z.
const glm::vec3 kCarHalf(1.0f, 0.75f, 2.25f);  // m

struct Box {
    glm::vec3 position;
    glm::vec3 half;
    float heading;  // rad about y
};

// Heading 0 faces +z, and a quarter turn faces +x.
glm::quat Heading(float a) { return glm::angleAxis(a, glm::vec3(0, 1, 0)); }

// Buildings fill the blocks; cars stand in the streets along them.
struct CityLayout {
    // Cars are taken from the front of this list, so a city with 1,000 cars holds the first 1,000
    // of the full one.
    std::vector<Box> buildings, cars;
    std::vector<glm::vec3> streetPoints;

    // Everything is drawn from one random stream, so changing the number of buildings or cars also
    // moves whatever is drawn after them, the street points included.
    CityLayout() {
        std::mt19937 random(1234567u);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < kBuildings; ++i) {
            // Blocks are numbered row by row: building 205 is in column 5 of row 2, with its
            // centre at x = 5.5 * 14 = 77 and z = 2.5 * 14 = 35.
            const int bx = i % kBlocksPerSide, bz = i / kBlocksPerSide;
            // A half width of at most 5 m leaves at least 2 m free on each side of the 14 m block,
            // so at least 4 m between neighbours. Heights run from 10 to 40 m, and using half.y as
            // the centre's height puts the base at y = 0.
            const glm::vec3 half(2.5f + 2.5f * unit(random), 5.0f + 15.0f * unit(random), 2.5f + 2.5f * unit(random));
            buildings.push_back({{(float(bx) + 0.5f) * kBlock, half.y, (float(bz) + 0.5f) * kBlock}, half, 0.0f});
        }
        auto street = [&](glm::vec3& at, float& heading) {
            const float along = unit(random) * kBlock * kBlocksPerSide;
            // Streets run along the block borders, at multiples of 14 m, and the place across the
            // street varies by up to 2 m to either side. Draws of 0.37 and 0.75 give street 37 at
            // 518 m plus 1 m, so 519.
            const float line = float(int(unit(random) * kBlocksPerSide)) * kBlock + (unit(random) - 0.5f) * 4.0f;
            const bool northSouth = unit(random) < 0.5f;
            // 0.75 m is half the car's height, so its underside is level with the ground.
            at = northSouth ? glm::vec3(line, 0.75f, along) : glm::vec3(along, 0.75f, line);
            heading = northSouth ? 0.0f : 1.5707963f;
        };
        for (int i = 0; i < kCars; ++i) {
            Box car{{}, kCarHalf, 0.0f};
            street(car.position, car.heading);
            cars.push_back(car);
        }
        // The count has to stay a power of two, because the overlap and wheel benchmarks wrap
        // their index with a mask of size - 1.
        for (int i = 0; i < 4096; ++i) {
            glm::vec3 at;
            float heading;
            street(at, heading);
            streetPoints.push_back(at);
        }
    }
};

// Made on first use and then shared, so both engines get the very same boxes.
const CityLayout& Layout() {
    static const CityLayout layout;
    return layout;
}

struct Ray {
    glm::vec3 origin, direction;
};

// The traffic system's six rays per driver: ahead, ahead left and right, the sides, behind.
std::vector<Ray> TrafficRays() {
    std::vector<Ray> rays;
    std::mt19937 random(7654321u);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    const float fan[] = {0.0f, 0.4f, -0.4f, 1.5707963f, -1.5707963f, 3.1415926f};
    for (const glm::vec3& at : Layout().streetPoints) {
        const float heading = angle(random);
        // The slight downward slope lowers the end of a 10 m ray by about 0.2 m, from 0.75 to 0.55
        // m, so it stays above street level. It also makes the direction a little longer than 1.
        // The six rays for 4,096 points make 24,576.
        for (float f : fan) rays.push_back({at, glm::vec3(std::sin(heading + f), -0.02f, std::cos(heading + f))});
    }
    return rays;
}

// Buildings are colliders without a body, and each car is a kinematic body with one box collider.
// Entry i of cars belongs to entry i of the layout's cars, which the step benchmark relies on. The
// car count must not exceed the layout's.
struct OurCity {
    PhysicsWorld world;
    std::vector<BodyId> cars;

    explicit OurCity(int carCount) {
        const CityLayout& layout = Layout();
        for (const Box& b : layout.buildings) {
            ColliderDesc d;
            d.shape = ShapeDesc::Box(b.half);
            d.position = b.position;
            world.CreateCollider(d);
        }
        for (int i = 0; i < carCount; ++i) {
            const Box& c = layout.cars[i];
            BodyDesc body;
            body.type = BodyType::Kinematic;
            body.position = c.position;
            body.rotation = Heading(c.heading);
            cars.push_back(world.CreateBody(body));
            ColliderDesc d;
            // The collider needs the id of its body, so the body is created first. Place and
            // heading are given to the body alone.
            d.body = cars.back();
            d.shape = ShapeDesc::Box(c.half);
            d.layer = 1;
            world.CreateCollider(d);
        }
    }
};

// The same city in Bullet as one would set it up plainly.
struct BulletCity {
    // The world keeps plain pointers to the four parts declared above it, so it must come after
    // them here: members are destroyed in reverse order and the world has to go first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> cars;

    explicit BulletCity(int carCount) {
        const CityLayout& layout = Layout();
        for (const Box& b : layout.buildings) {
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.half.x, b.half.y, b.half.z)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(b.position.x, b.position.y, b.position.z)));
            world.addCollisionObject(o.get());
            objects.push_back(std::move(o));
        }
        for (int i = 0; i < carCount; ++i) {
            const Box& c = layout.cars[i];
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(c.half.x, c.half.y, c.half.z)));
            // Mass 0 alone would make the body static; the flag below makes it kinematic. There is
            // no motion state, so cars are moved by setting their world transform.
            auto body = std::make_unique<btRigidBody>(
                btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, shapes.back().get()));
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps Bullet from putting the car to sleep, so it stays active however long it
            // stands still.
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), c.heading),
                                                btVector3(c.position.x, c.position.y, c.position.z)));
            // The transform is set before this call because adding the body enters its bounding
            // box in the broadphase.
            world.addRigidBody(body.get());
            // Only a view for the step benchmark. The body itself belongs to objects, and its
            // pointer has to be taken before the move below.
            cars.push_back(body.get());
            objects.push_back(std::move(body));
        }
        // With 0 as the largest number of substeps Bullet makes one step of exactly the given
        // length and does not split or save up time. The tree is optimised only after this first
        // step.
        world.stepSimulation(kStep, 0, kStep);
        broadphase.optimize();
    }

    // objects and shapes are declared after world and so are destroyed before it. Taking the
    // objects out here keeps the world from reaching freed ones in its own destructor.
    ~BulletCity() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

// Google Benchmark may call a function several times while it looks for an iteration count. The
// static city is built only once, and before the timed loop starts.
OurCity& OurFullCity() {
    static OurCity city(kCars);
    return city;
}

BulletCity& BulletFullCity() {
    static BulletCity city(kCars);
    return city;
}

// [Rays]

void BM_PhysicsRaycast_Ours(benchmark::State& state) {
    OurCity& city = OurFullCity();
    const std::vector<Ray> rays = TrafficRays();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i];
        if (++i == rays.size()) i = 0;
        // Adding up the hits gives the counter and also keeps the compiler from dropping a query
        // whose result nobody reads.
        hits += city.world.Raycast(r.origin, r.direction, 10.0f).has_value();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BM_PhysicsRaycast_BulletRayTest(benchmark::State& state) {
    BulletCity& city = BulletFullCity();
    const std::vector<Ray> rays = TrafficRays();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i];
        if (++i == rays.size()) i = 0;
        // Bullet takes two end points and no length, so the direction is brought to length 1 and
        // scaled to 10 m. This conversion is part of the measured time.
        const glm::vec3 d = glm::normalize(r.direction) * 10.0f;
        const btVector3 from(r.origin.x, r.origin.y, r.origin.z), to(from + btVector3(d.x, d.y, d.z));
        // The callback remembers the closest hit so far, so each ray needs a new one.
        btCollisionWorld::ClosestRayResultCallback result(from, to);
        city.world.rayTest(from, to, result);
        hits += result.hasHit();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

// A frame's sensor rays of 10,000 drivers (a third of them tick in each
// 1/60 s frame): six rays from 2.5 m ahead of each of 3,334 cars, 10 m long,
// in the cars' order (scattered over the town, as the drivers are).
std::vector<Ray> FrameRays() {
    std::vector<Ray> rays;
    const float fan[] = {0.0f, 0.4f, -0.4f, 1.2f, -1.2f, 3.1415926f};
    const auto& cars = Layout().cars;
    // Every third car, starting with the first: 10,000 cars give 3,334.
    for (size_t i = 0; i < cars.size(); i += 3) {
        const Box& c = cars[i];
        const glm::vec3 ahead(std::sin(c.heading), 0.0f, std::cos(c.heading));
        for (float f : fan) {
            // A car reaches 2.25 m from its centre, so rays start 0.25 m clear of its own box. The
            // ray to the rear starts behind the car instead of in front. The comparison is exact
            // because f is a copy of the same literal.
            const glm::vec3 origin = c.position + ahead * (f == 3.1415926f ? -2.5f : 2.5f);
            rays.push_back({origin, glm::vec3(std::sin(c.heading + f), 0.0f, std::cos(c.heading + f))});
        }
    }
    return rays;
}

// The frame's rays one call each, in the drivers' order.
void BM_PhysicsRaycastFrame_OursSingle(benchmark::State& state) {
    OurCity& city = OurFullCity();
    const std::vector<Ray> rays = FrameRays();
    size_t hits = 0;
    for (auto _ : state)
        for (const Ray& r : rays) hits += city.world.Raycast(r.origin, r.direction, 10.0f).has_value();
    // Counts rays and not passes, so the rate can be read against the benchmarks that cast one ray
    // per iteration.
    state.SetItemsProcessed(int64_t(state.iterations() * rays.size()));
    state.counters["hit_share"] = double(hits) / double(state.iterations() * rays.size());
}

// The same rays as one batch, filled and answered each time as a frame does.
void BM_PhysicsRaycastFrame_OursBatch(benchmark::State& state) {
    OurCity& city = OurFullCity();
    const std::vector<Ray> rays = FrameRays();
    RayBatch batch;
    size_t hits = 0;
    for (auto _ : state) {
        // The same batch is used on each pass, so the last pass's rays have to go before the new
        // ones are added. Filling it is timed too, which keeps the comparison with single calls
        // fair.
        batch.Clear();
        for (const Ray& r : rays) batch.Add(r.origin, r.direction, 10.0f);
        city.world.RaycastBatch(batch);
        // A null hit means that the ray met nothing within its length.
        for (size_t i = 0; i < batch.size(); ++i) hits += batch.Hit(i) != nullptr;
    }
    state.SetItemsProcessed(int64_t(state.iterations() * rays.size()));
    state.counters["hit_share"] = double(hits) / double(state.iterations() * rays.size());
}

// Bullet's rayTest on the same rays put in 16 m cell order (the order the
// batch walks them, so it has the same cache locality); sorted once, outside
// the timing.
void BM_PhysicsRaycastFrame_BulletRayTestCellOrder(benchmark::State& state) {
    BulletCity& city = BulletFullCity();
    std::vector<Ray> rays = FrameRays();
    // A stable sort keeps the rays of one car together in their fan order inside a cell.
    std::stable_sort(rays.begin(), rays.end(), [](const Ray& a, const Ray& b) {
        const auto cell = [](const Ray& r) {
            // Streets at the town's edge put some cars at slightly negative coordinates. floor
            // sends -1.5 to cell -1, where a plain cast to int would put it in cell 0 with the
            // cars on the other side.
            return std::pair(int(std::floor(r.origin.x / 16.0f)), int(std::floor(r.origin.z / 16.0f)));
        };
        return cell(a) < cell(b);
    });
    size_t hits = 0;
    for (auto _ : state) {
        for (const Ray& r : rays) {
            const glm::vec3 d = glm::normalize(r.direction) * 10.0f;
            const btVector3 from(r.origin.x, r.origin.y, r.origin.z), to(from + btVector3(d.x, d.y, d.z));
            btCollisionWorld::ClosestRayResultCallback result(from, to);
            city.world.rayTest(from, to, result);
            hits += result.hasHit();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * rays.size()));
    state.counters["hit_share"] = double(hits) / double(state.iterations() * rays.size());
}

// [Overlaps]

void BM_PhysicsOverlapSphere25_Ours(benchmark::State& state) {
    OurCity& city = OurFullCity();
    const auto& points = Layout().streetPoints;
    std::vector<ColliderId> found;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        // Clearing keeps the vector's storage, so after the first few queries it seldom has to
        // allocate inside the timing.
        found.clear();
        // The mask wraps the index without a division: with 4,096 points, query 4,096 is back at
        // point 0.
        total += city.world.OverlapSphere(points[i++ & (points.size() - 1)], 25.0f, kAllLayers, false, found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["found_per_query"] = double(total) / double(state.iterations());
}

void BM_PhysicsOverlapSphere25_BulletContactTest(benchmark::State& state) {
    BulletCity& city = BulletFullCity();
    const auto& points = Layout().streetPoints;
    btSphereShape sphere(25.0f);
    // The probe is not added to the world; contactTest takes it from outside, so the shared city
    // stays unchanged.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    struct Count : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* last = nullptr;
        size_t found = 0;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            const btCollisionObject* other = b->getCollisionObject();
            // Bullet reports contact points, and one object can give several. They arrive object
            // by object, so comparing with the last one counted is enough to count each object
            // once. Points with a positive distance are near but not touching.
            if (p.getDistance() <= 0.0f && other != last) {
                ++found;
                last = other;
            }
            (void)a;
            return 0;
        }
    } count;
    size_t i = 0;
    for (auto _ : state) {
        const glm::vec3& c = points[i++ & (points.size() - 1)];
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)));
        // Forgotten before each query, or an object that ended the last query and begins this one
        // would be missed. found is left alone because it is the sum over the whole run.
        count.last = nullptr;
        city.world.contactTest(&probe, count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["found_per_query"] = double(count.found) / double(state.iterations());
}

// Asks the tree alone, without any exact test. The 50 m cube encloses the sphere, and its corners
// are about 43 m from the centre, so objects farther away than 25 m are counted as well.
void BM_PhysicsOverlapSphere25_BulletBroadphaseAabbOnly(benchmark::State& state) {
    BulletCity& city = BulletFullCity();
    const auto& points = Layout().streetPoints;
    struct Count : btBroadphaseAabbCallback {
        size_t found = 0;
        bool process(const btBroadphaseProxy*) override {
            ++found;
            return true;
        }
    } count;
    size_t i = 0;
    for (auto _ : state) {
        const glm::vec3& c = points[i++ & (points.size() - 1)];
        const btVector3 center(c.x, c.y, c.z), r(25.0f, 25.0f, 25.0f);
        city.world.getBroadphase()->aabbTest(center - r, center + r, count);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["found_per_query"] = double(count.found) / double(state.iterations());
}

// [Step]

// Each car drives 0.3 m (15 m/s) along its street per step, turning back at the town's edge.
glm::vec3 DrivenPosition(const Box& car, int step) {
    // The position is computed from the car's starting place and the step number, not from the
    // last position, so both engines get the same path and no error builds up.
    const float town = kBlock * kBlocksPerSide;
    const glm::vec3 forward = Heading(car.heading) * glm::vec3(0, 0, 1);
    const float along = glm::dot(car.position, forward) + 0.3f * float(step);
    // Past the far edge the car reappears at the near one and keeps its direction. One that starts
    // at 1,390 m has gone 15 m after 50 steps, and 1,405 wraps to 5.
    const float wrapped = std::fmod(along, town);
    // Replaces only the part of the position along the street; the height and the place across the
    // street stay as they were.
    return car.position + forward * (wrapped - glm::dot(car.position, forward));
}

void BM_PhysicsStep1000Driving_Ours(benchmark::State& state) {
    // A city of its own, since its cars are moved and the query benchmarks expect theirs to stand
    // still.
    static OurCity city(kDrivingCars);
    const auto& cars = Layout().cars;
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < kDrivingCars; ++i) {
            // Giving the cars their targets is timed together with the step, as it is on the
            // Bullet side.
            city.world.MoveKinematic(city.cars[i], DrivenPosition(cars[i], step), Heading(cars[i].heading));
        }
        city.world.Step(kStep);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

void BM_PhysicsStep1000Driving_BulletStepSimulation(benchmark::State& state) {
    static BulletCity city(kDrivingCars);
    const auto& cars = Layout().cars;
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (int i = 0; i < kDrivingCars; ++i) {
            const glm::vec3 p = DrivenPosition(cars[i], step);
            city.cars[i]->setWorldTransform(
                btTransform(btQuaternion(btVector3(0, 1, 0), cars[i].heading), btVector3(p.x, p.y, p.z)));
        }
        city.world.stepSimulation(kStep, 0, kStep);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// [Wheel rays]

const glm::vec3 kWheels[4] = {{-1.1f, 0.0f, 1.9f}, {1.1f, 0.0f, 1.9f}, {-1.1f, 0.0f, -2.1f}, {1.1f, 0.0f, -2.1f}};
constexpr float kSpringTop = 1.2f;  // m above the road where a wheel ray starts
// From 1.2 m a ray reaches down to -0.5 m, so it goes through the road surface at y = 0 with half
// a metre to spare.
constexpr float kWheelRay = 1.7f;   // m: suspension, wheel radius and the lift above the spring

void BM_PhysicsWheelRays_Ours(benchmark::State& state) {
    // Has its own city because a ground and a chassis are added, which would change what the
    // shared city's queries find.
    static OurCity city(kCars);
    // The static initialiser adds both objects once, even if the benchmark function is called
    // again.
    static BodyId chassis = [] {
        const float town = kBlock * kBlocksPerSide;
        ColliderDesc ground;
        ground.shape = ShapeDesc::Box({town * 0.5f, 0.5f, town * 0.5f});
        // A slab 1 m thick centred at -0.5 m, so its top lies at y = 0 where the buildings stand.
        ground.position = {town * 0.5f, -0.5f, town * 0.5f};
        city.world.CreateCollider(ground);
        BodyDesc body;
        body.position = {7.0f, 1.5f, 7.0f};
        const BodyId id = city.world.CreateBody(body);
        ColliderDesc box;
        box.body = id;
        box.shape = ShapeDesc::Box({1.2f, 0.8f, 3.0f});
        city.world.CreateCollider(box);
        return id;
    }();
    const auto& points = Layout().streetPoints;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // Four rays in a row share a street point: the low two bits of i pick the wheel and the
        // rest the point. For i = 9 that is wheel 1 at point 2.
        const glm::vec3 at = points[(i >> 2) & (points.size() - 1)] + kWheels[i & 3];
        ++i;
        hits +=
            city.world.RaycastFromBody(chassis, {at.x, kSpringTop, at.z}, {0.0f, -1.0f, 0.0f}, kWheelRay).has_value();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

void BM_PhysicsWheelRays_BulletRayTest(benchmark::State& state) {
    static BulletCity city(kCars);
    static btBoxShape groundShape(btVector3(kBlock * kBlocksPerSide * 0.5f, 0.5f, kBlock * kBlocksPerSide * 0.5f));
    static btBoxShape chassisShape(btVector3(1.2f, 0.8f, 3.0f));
    static btCollisionObject ground;
    // The mass of 1 makes the chassis a dynamic body, unlike the ground, which is a plain
    // collision object.
    static btRigidBody chassis(btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &chassisShape));
    static bool made = [] {
        const float half = kBlock * kBlocksPerSide * 0.5f;
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(half, -0.5f, half)));
        city.world.addCollisionObject(&ground);
        chassis.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(7.0f, 1.5f, 7.0f)));
        city.world.addRigidBody(&chassis);
        // BulletCity optimised its tree before these two objects were added, so it is done again
        // to keep the rays on an optimised tree.
        city.broadphase.optimize();
        return true;
    }();
    (void)made;
    // The filter the vehicle's raycaster used with Bullet: not the chassis,
    // only objects with contact response it collides with.
    struct Closest final : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        // Must be set before the ray is cast, because needsCollision calls through it.
        const btRigidBody* self = nullptr;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // This replaces the base class's test of groups and masks altogether. The chassis is
            // compared first, so the remaining checks run only for other objects.
            return object != self && object->hasContactResponse() && self->checkCollideWith(object);
        }
    };
    const auto& points = Layout().streetPoints;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const glm::vec3 at = points[(i >> 2) & (points.size() - 1)] + kWheels[i & 3];
        ++i;
        const btVector3 from(at.x, kSpringTop, at.z), to(at.x, kSpringTop - kWheelRay, at.z);
        Closest ray(from, to);
        ray.self = &chassis;
        city.world.rayTest(from, to, ray);
        hits += ray.hasHit();
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["hit_share"] = double(hits) / double(state.iterations());
}

// [Pile-up]

constexpr int kPileUp = 5000;
// With all cars at one point each bounding box overlaps each other one: 5,000 cars make 12,497,500
// pairs. This is what makes the case hard for a broadphase.
const glm::vec3 kSpawnPoint(20.0f, 0.75f, 20.0f);

void BM_PhysicsPileUp5000_Ours(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<PhysicsWorld>();
        std::vector<BodyId> bodies;
        state.ResumeTiming();
        for (int i = 0; i < kPileUp; ++i) {
            BodyDesc body;
            body.type = BodyType::Kinematic;
            body.position = kSpawnPoint;
            bodies.push_back(world->CreateBody(body));
            ColliderDesc d;
            d.body = bodies.back();
            d.shape = ShapeDesc::Box(kCarHalf);
            world->CreateCollider(d);
        }
        // The timing covers making the bodies and colliders and this one step. Creating the empty
        // world and destroying the full one are done while the clock is paused.
        world->Step(kStep);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPileUp);
}

void BM_PhysicsPileUp5000_Bullet(benchmark::State& state) {
    // One shape serves all the bodies and is declared outside the loop, so it outlives each pass's
    // world.
    btBoxShape shape(btVector3(kCarHalf.x, kCarHalf.y, kCarHalf.z));
    for (auto _ : state) {
        state.PauseTiming();
        auto config = std::make_unique<btDefaultCollisionConfiguration>();
        auto dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        auto broadphase = std::make_unique<btDbvtBroadphase>();
        auto solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        auto world =
            std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
        std::vector<std::unique_ptr<btRigidBody>> bodies;
        state.ResumeTiming();
        for (int i = 0; i < kPileUp; ++i) {
            auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &shape));
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
            body->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(kSpawnPoint.x, kSpawnPoint.y, kSpawnPoint.z)));
            world->addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
        world->stepSimulation(kStep, 0, kStep);
        state.PauseTiming();
        // The world holds plain pointers to the bodies, so they are taken out before they are
        // freed. The world goes next, while the solver, broadphase, dispatcher and configuration
        // it points to still exist.
        for (auto& b : bodies) world->removeRigidBody(b.get());
        bodies.clear();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPileUp);
}

}  // namespace

// Benchmarks run in the order they are registered, so each of ours is printed next to its Bullet
// counterparts. The units follow the size of one iteration: a single query keeps the default, a
// frame or a step is shown in microseconds and a pile-up in milliseconds.
BENCHMARK(BM_PhysicsRaycast_Ours);
BENCHMARK(BM_PhysicsRaycast_BulletRayTest);
BENCHMARK(BM_PhysicsRaycastFrame_OursSingle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsRaycastFrame_OursBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsRaycastFrame_BulletRayTestCellOrder)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsOverlapSphere25_Ours);
BENCHMARK(BM_PhysicsOverlapSphere25_BulletContactTest);
BENCHMARK(BM_PhysicsOverlapSphere25_BulletBroadphaseAabbOnly);
BENCHMARK(BM_PhysicsStep1000Driving_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep1000Driving_BulletStepSimulation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsWheelRays_Ours);
BENCHMARK(BM_PhysicsWheelRays_BulletRayTest);
BENCHMARK(BM_PhysicsPileUp5000_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsPileUp5000_Bullet)->Unit(benchmark::kMillisecond);
