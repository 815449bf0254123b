// Ray casts and overlaps: closest hit, layer masks, disabled colliders,
// triggers, ray lengths of zero and below, exact shapes against bounds, a
// triangle-mesh floor.
#include "engine/base/Log.h"
#include "tests/engine/physics/PhysicsTestScene.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>

using namespace korveld;
using korveld::testing::PhysicsScene;

namespace {

// A row of things along +x, each 10 m further: box, sphere, capsule,
// trigger, disabled box, box on layer 3.
class PhysicsQueries : public PhysicsScene {
protected:
    // SetUp runs before each test on a fresh fixture, so a test may enable, relayer or add
    // colliders without affecting the others. The half extents and radii below fix the numbers the
    // tests expect: the box at x = 10 spans 9 to 11, the sphere at 20 spans 19 to 21, and the last
    // box spans 59 to 61.
    void SetUp() override {
        box = Alone(ShapeDesc::Box({1.0f, 1.0f, 1.0f}), {10.0f, 0.0f, 0.0f}, false, 1, 101);
        sphere = Alone(ShapeDesc::Sphere(1.0f), {20.0f, 0.0f, 0.0f}, false, 2, 102);
        capsule = Alone(ShapeDesc::Capsule(0.5f, 3.0f), {30.0f, 0.0f, 0.0f}, false, 2, 103);
        trigger = Alone(ShapeDesc::Box({1.0f, 1.0f, 1.0f}), {40.0f, 0.0f, 0.0f}, true, 1, 104);
        disabled = Alone(ShapeDesc::Box({1.0f, 1.0f, 1.0f}), {50.0f, 0.0f, 0.0f}, false, 1, 105);
        // The box stays in the scene with its handle valid, so a query that finds nothing at x =
        // 50 shows the enabled flag at work, not an empty spot.
        world.SetColliderEnabled(disabled, false);
        far = Alone(ShapeDesc::Box({1.0f, 1.0f, 1.0f}), {60.0f, 0.0f, 0.0f}, false, 3, 106);
    }

    ColliderId box, sphere, capsule, trigger, disabled, far;
};

}  // namespace

// Each row casts one ray through the fixture's scene. Expected distances run to the near surface,
// not the centre: the ray from x = 35 to the last box gives 60 - 1 - 35 = 24.
TEST_F(PhysicsQueries, RayFindsTheClosestHitThatPassesItsFilters) {
    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        float maxDistance;
        uint32_t mask;
        bool triggers;
        // A pointer rather than an id, so that null can stand for a miss. It points at a fixture
        // member, which SetUp has filled in before the table is built.
        ColliderId* expect;  // null: no hit
        // Metres along the normalized direction, not a multiple of the vector passed in: direction
        // {7, 0, 0} still expects 9.
        float distance;
        glm::vec3 normal;
    };
    const glm::vec3 plusX(1, 0, 0);
    // The capsule's height of 3 includes its caps, so it reaches 1.5 above its centre: a ray down
    // from y = 10 travels 8.5, and one from z = -5 meets the 0.5 radius after 4.5. A ray that
    // starts inside a shape passes out of it without a hit, which is why the one from x = 10
    // reports the sphere, 19 - 10 = 9 away.
    const Case cases[] = {
        {"closest first", {0, 0, 0}, plusX, 100.0f, kAllLayers, false, &box, 9.0f, {-1, 0, 0}},
        {"direction of any length", {0, 0, 0}, {7, 0, 0}, 100.0f, kAllLayers, false, &box, 9.0f, {-1, 0, 0}},
        {"layer masked out", {0, 0, 0}, plusX, 100.0f, LayerBit(2) | LayerBit(3), false, &sphere, 19.0f, {-1, 0, 0}},
        {"capsule side", {30, 0, -5}, {0, 0, 1}, 100.0f, kAllLayers, false, &capsule, 4.5f, {0, 0, -1}},
        {"capsule cap", {30, 10, 0}, {0, -1, 0}, 100.0f, kAllLayers, false, &capsule, 8.5f, {0, 1, 0}},
        {"trigger skipped", {35, 0, 0}, plusX, 100.0f, kAllLayers, false, &far, 24.0f, {-1, 0, 0}},
        {"trigger asked for", {35, 0, 0}, plusX, 100.0f, kAllLayers, true, &trigger, 4.0f, {-1, 0, 0}},
        {"disabled skipped", {45, 0, 0}, plusX, 100.0f, kAllLayers, false, &far, 14.0f, {-1, 0, 0}},
        {"too short", {0, 0, 0}, plusX, 8.9f, kAllLayers, false, nullptr, 0, {}},
        {"zero length", {0, 0, 0}, plusX, 0.0f, kAllLayers, false, nullptr, 0, {}},
        {"negative length", {0, 0, 0}, plusX, -5.0f, kAllLayers, false, nullptr, 0, {}},
        {"starts inside the box", {10, 0, 0}, plusX, 100.0f, kAllLayers, false, &sphere, 9.0f, {-1, 0, 0}},
        {"pointing away", {0, 0, 0}, {-1, 0, 0}, 100.0f, kAllLayers, false, nullptr, 0, {}},
        {"empty mask", {0, 0, 0}, plusX, 100.0f, 0u, true, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto hit = world.Raycast(c.origin, c.direction, c.maxDistance, c.mask, c.triggers);
        if (c.expect == nullptr) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        // ASSERT rather than EXPECT, because the lines below dereference the optional. A failure
        // here ends the whole test, so later rows do not run.
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider, *c.expect);
        EXPECT_EQ(hit->userValue, world.GetColliderUserValue(*c.expect));
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-4f);
        // Rebuilds the hit point from origin, unit direction and expected distance, so point and
        // distance cannot disagree unnoticed.
        EXPECT_NEAR(glm::distance(hit->point, c.origin + glm::normalize(c.direction) * c.distance), 0.0f, 1e-3f);
    }
}

TEST_F(PhysicsQueries, RayWithoutADirectionIsRefusedWithAWarning) {
    LogCapture log;
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {0, 0, 0}, 10.0f).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "direction non-zero"));
}

TEST_F(PhysicsQueries, OverlapsFollowMasksTriggersAndTheEnabledFlag) {
    // Vector equality depends on order, so both sides are sorted by index and the tests do not
    // rely on the order in which an overlap reports its colliders.
    auto sorted = [](std::vector<ColliderId> v) {
        std::sort(v.begin(), v.end(), [](ColliderId a, ColliderId b) { return a.index < b.index; });
        return v;
    };
    // A sphere touching box, sphere, capsule, trigger and disabled box all at once.
    const glm::vec3 middle(35.0f, 0.0f, 0.0f);
    // The nearest faces of the outer boxes, at x = 11 and x = 59, are both 24 m from the middle,
    // so a radius of 25.5 reaches them.
    EXPECT_EQ(sorted(world.OverlapSphere(middle, 25.5f)), sorted({box, sphere, capsule, far}));
    EXPECT_EQ(sorted(world.OverlapSphere(middle, 25.5f, kAllLayers, true)),
              sorted({box, sphere, capsule, trigger, far}));
    EXPECT_EQ(sorted(world.OverlapSphere(middle, 25.5f, LayerBit(2))), sorted({sphere, capsule}));
    EXPECT_TRUE(world.OverlapSphere({50, 0, 0}, 2.0f).empty());  // only the disabled box there
    EXPECT_FALSE(world.CheckSphere({50, 0, 0}, 2.0f));
    EXPECT_TRUE(world.CheckSphere({41.5f, 0, 0}, 1.0f, kAllLayers, true));

    // The same query found nothing while the flag was off. Enabling must take effect at once, with
    // no Step between, and so must the layer change below.
    world.SetColliderEnabled(disabled, true);
    EXPECT_EQ(world.OverlapSphere({50, 0, 0}, 2.0f), std::vector<ColliderId>{disabled});
    world.SetColliderLayer(disabled, 9);
    EXPECT_TRUE(world.OverlapSphere({50, 0, 0}, 2.0f, LayerBit(1)).empty());
    EXPECT_EQ(world.OverlapSphere({50, 0, 0}, 2.0f, LayerBit(9)), std::vector<ColliderId>{disabled});

    // Starts before the box and ends half a metre into the sphere's span of 19 to 21, well short
    // of the capsule at 29.5.
    const Aabb between{{8.5f, -1.0f, -1.0f}, {19.5f, 1.0f, 1.0f}};
    EXPECT_EQ(sorted(world.OverlapBounds(between)), sorted({box, sphere}));
    EXPECT_TRUE(world.CheckBounds(between, LayerBit(2)));
    EXPECT_FALSE(world.CheckBounds(between, LayerBit(3)));

    std::vector<ColliderId> reused{box};
    // This overload returns the number it added, 1, not the vector's new size of 2. A caller
    // reusing a vector must clear it to get one query's results alone.
    EXPECT_EQ(world.OverlapSphere({20, 0, 0}, 0.5f, kAllLayers, false, reused), 1u);
    EXPECT_EQ(reused, (std::vector<ColliderId>{box, sphere}));  // appended
}

TEST_F(PhysicsQueries, OverlapSphereTestsTheShapeNotItsBounds) {
    const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // Turned by 45 degrees, the box has bounds reaching 2 * sqrt(2) = 2.83 in x and z, while its
    // faces stay 2 m from the centre along the diagonals. The probe offset by (2.5, 2.5) lies 3.54
    // m out on a diagonal, leaving a gap of 1.54 against a radius of 0.5.
    const ColliderId diamond = Alone(ShapeDesc::Box({2.0f, 2.0f, 2.0f}), {0.0f, 0.0f, -30.0f}, false, 0, 0, turned);
    const ColliderId lying = Alone(ShapeDesc::Capsule(0.5f, 6.0f), {0.0f, 0.0f, -50.0f}, false, 0, 0,
                                   glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    // In the corner of each one's bounds, outside the shape.
    EXPECT_TRUE(world.OverlapSphere({2.5f, 0.0f, -27.5f}, 0.5f).empty());
    // The capsule's segment ends at x = 2.5. From there the probe is offset by (0.4, 0.45), a
    // distance of 0.60, so it misses the 0.5 radius by 0.10 although it lies within the bounds.
    EXPECT_TRUE(world.OverlapSphere({2.9f, 0.45f, -50.0f}, 0.05f).empty());
    EXPECT_EQ(world.OverlapSphere({1.0f, 0.0f, -29.0f}, 0.5f), std::vector<ColliderId>{diamond});
    EXPECT_EQ(world.OverlapSphere({2.5f, 0.9f, -50.0f}, 0.5f), std::vector<ColliderId>{lying});
    // The bounds test is the coarse one, by design.
    EXPECT_TRUE(world.CheckBounds({{2.3f, -0.2f, -27.7f}, {2.7f, 0.2f, -27.3f}}));
}

TEST_F(PhysicsQueries, MovedBodiesAreFoundWhereTheyAreNow) {
    const BodyId car = Body(BodyType::Kinematic, {0.0f, 0.0f, 100.0f});
    const ColliderId hull = Attach(car, ShapeDesc::Box({1.0f, 1.0f, 2.0f}), false, 0, 7);
    // Moves 3 m per step and ends at x = 90, far from the start, so a query structure that was not
    // refreshed would fail one of the two overlaps below.
    for (int i = 1; i <= 30; ++i) {
        world.MoveKinematic(car, {float(i) * 3.0f, 0.0f, 100.0f}, glm::quat(1, 0, 0, 0));
        world.Step(kStep);
    }
    EXPECT_TRUE(world.OverlapSphere({0.0f, 0.0f, 100.0f}, 1.0f).empty());
    EXPECT_EQ(world.OverlapSphere({90.0f, 0.0f, 100.0f}, 1.0f), std::vector<ColliderId>{hull});
    const auto hit = world.Raycast({90.0f, 10.0f, 100.0f}, {0, -1, 0}, 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, hull);
    const Aabb b = world.GetColliderBounds(hull);
    EXPECT_NEAR(b.min.x, 89.0f, 1e-4f);
    EXPECT_NEAR(b.max.z, 102.0f, 1e-4f);

    // A dynamic body is found where the simulation left it.
    const BodyId crate = Body(BodyType::Dynamic, {200.0f, 50.0f, 0.0f});
    const ColliderId crateBox = Attach(crate, ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
    Run(50);
    // Reads the height back instead of computing it, so the overlap does not depend on how exactly
    // the fall is integrated.
    const float y = world.GetPosition(crate).y;
    EXPECT_LT(y, 46.0f);
    EXPECT_EQ(world.OverlapSphere({200.0f, y, 0.0f}, 0.1f), std::vector<ColliderId>{crateBox});
}

TEST_F(PhysicsQueries, TriangleMeshFloorCarriesBodiesAndAnswersQueries) {
    // A 400 m square of two triangles, counter-clockwise seen from above: so
    // large it sits outside the grid cells.
    const glm::vec3 vertices[] = {{-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200}};
    // The triangles share the diagonal x = z. With this winding, (v1 - v0) x (v2 - v0) points
    // along +y for both.
    const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
    const MeshId mesh = world.CreateTriangleMesh(vertices, indices);
    ASSERT_FALSE(mesh.IsNull());
    const ColliderId ground = Alone(ShapeDesc::Mesh(mesh), {0.0f, -5.0f, 0.0f}, false, 4, 400);
    world.DestroyTriangleMesh(mesh);  // the collider keeps its mesh

    const auto down = world.Raycast({-120.0f, 10.0f, 130.0f}, {0, -1, 0}, 100.0f);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->collider, ground);
    EXPECT_NEAR(down->distance, 15.0f, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);
    const auto up = world.Raycast({-120.0f, -10.0f, 130.0f}, {0, 1, 0}, 100.0f);  // from below, too
    ASSERT_TRUE(up.has_value());
    // The reported normal faces the ray's origin, so from below it is the reverse of the winding's
    // normal.
    EXPECT_NEAR(up->normal.y, -1.0f, 1e-4f);
    EXPECT_FALSE(world.Raycast({-120.0f, 10.0f, 130.0f}, {0, -1, 0}, 14.0f).has_value());
    EXPECT_FALSE(world.Raycast({-120.0f, 10.0f, 130.0f}, {0, -1, 0}, 100.0f, LayerBit(1)).has_value());
    // The centre is 0.5 above the floor and right over the shared diagonal, so both triangles are
    // in reach, yet the collider must be listed once.
    EXPECT_EQ(world.OverlapSphere({150.0f, -4.5f, 150.0f}, 0.6f), std::vector<ColliderId>{ground});
    EXPECT_TRUE(world.OverlapSphere({150.0f, -4.0f, 150.0f}, 0.6f).empty());

    const BodyId crate = Body(BodyType::Dynamic, {150.0f, 0.0f, -150.0f});
    Attach(crate, ShapeDesc::Box({0.5f, 0.5f, 0.5f}));
    const BodyId ball = Body(BodyType::Dynamic, {0.0f, 0.0f, 0.0f});
    Attach(ball, ShapeDesc::Sphere(0.5f));
    Run(150);
    // Resting height is the floor at -5 plus the half extent or radius of 0.5. The crate lands on
    // the second triangle and the ball on the diagonal, so the seam is tested as well.
    EXPECT_NEAR(world.GetPosition(crate).y, -4.5f, 0.03f);
    EXPECT_NEAR(world.GetPosition(ball).y, -4.5f, 0.03f);
    EXPECT_GE(events.collisionBegan.size(), 2u);

    // A kinematic ramp body may hold a mesh, but never turn dynamic.
    const BodyId ramp = Body(BodyType::Kinematic, {0.0f, 0.0f, 0.0f});
    const glm::vec3 tri[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    const uint32_t one[] = {0, 1, 2};
    EXPECT_FALSE(Attach(ramp, ShapeDesc::Mesh(world.CreateTriangleMesh(tri, one))).IsNull());
    LogCapture log;
    // The refused change must leave the body kinematic and log an error.
    world.SetKinematic(ramp, false);
    EXPECT_EQ(world.GetBodyType(ramp), BodyType::Kinematic);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot be dynamic"));
}
