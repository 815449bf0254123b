// A batch of rays gives, ray for ray, what single Raycast calls give: on a
// small street of static boxes, spheres, a capsule and a trigger, with a
// kinematic car that moves and a dynamic ball that falls between runs.
#include "engine/physics/RayBatch.h"
#include "tests/engine/physics/PhysicsTestScene.h"

#include <random>
#include <vector>

using namespace korveld;

namespace {

class RayBatchTest : public korveld::testing::PhysicsScene {
protected:
    struct Ray {
        glm::vec3 origin, direction;
        float maxDistance;
        uint32_t layerMask;
        bool includeTriggers;
    };

    void SetUp() override {
        Floor();
        std::mt19937 random(11);
        std::uniform_real_distribution<float> spot(-40.0f, 40.0f), size(0.5f, 3.0f);
        for (int i = 0; i < 24; ++i) {
            const glm::vec3 at(spot(random), 1.0f, spot(random));
            if (i % 3 == 0)
                Alone(ShapeDesc::Sphere(size(random)), at, false, i % 2, 100 + i);
            else
                Alone(ShapeDesc::Box(glm::vec3(size(random))), at, false, i % 2, 100 + i,
                      glm::angleAxis(0.3f * float(i), glm::vec3(0, 1, 0)));
        }
        Alone(ShapeDesc::Capsule(0.5f, 3.0f), {5.0f, 1.5f, 5.0f}, false, 0, 200);
        Alone(ShapeDesc::Box({4.0f, 2.0f, 4.0f}), {-5.0f, 1.0f, 5.0f}, true, 0, 201);  // trigger
        car = Body(BodyType::Kinematic, {0.0f, 1.0f, -10.0f}, 1.0f, 300);
        Attach(car, ShapeDesc::Box({1.0f, 0.7f, 2.2f}), false, 0, 301);
        ball = Body(BodyType::Dynamic, {10.0f, 6.0f, 0.0f}, 1.0f, 400);
        Attach(ball, ShapeDesc::Sphere(0.8f), false, 0, 401);

        std::uniform_real_distribution<float> unit(-1.0f, 1.0f), reach(0.5f, 60.0f);
        for (int i = 0; i < 400; ++i) {
            const glm::vec3 origin(spot(random), 0.3f + 2.5f * (unit(random) + 1.0f), spot(random));
            glm::vec3 direction(unit(random), 0.3f * unit(random), unit(random));
            if (i % 50 == 0) direction = {0.0f, 0.0f, 0.0f};  // refused: no hit
            const uint32_t mask = i % 7 == 0 ? LayerBit(1) : kAllLayers;
            rays.push_back(
                {origin, direction * (1.0f + unit(random)), i % 40 == 1 ? 0.0f : reach(random), mask, i % 5 == 0});
        }
        // Rays aimed at the moving bodies, one from inside the car's box, and one along each axis.
        rays.push_back({{0.0f, 1.0f, -30.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, kAllLayers, false});
        rays.push_back({{0.0f, 1.0f, -10.0f}, {0.0f, 0.0f, 1.0f}, 50.0f, kAllLayers, false});
        rays.push_back({{10.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 40.0f, kAllLayers, false});
        rays.push_back({{-45.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, kLong, kAllLayers, true});
        for (const Ray& r : rays) batch.Add(r.origin, r.direction, r.maxDistance, r.layerMask, r.includeTriggers);
    }

    // Every ray of the batch against its single answer, now.
    void ExpectSameAsSingleRays() {
        world.RaycastBatch(batch);
        ASSERT_EQ(batch.size(), rays.size());
        int hits = 0;
        for (size_t i = 0; i < rays.size(); ++i) {
            const Ray& r = rays[i];
            const auto single = world.Raycast(r.origin, r.direction, r.maxDistance, r.layerMask, r.includeTriggers);
            const RaycastHit* batched = batch.Hit(i);
            ASSERT_EQ(single.has_value(), batched != nullptr) << "ray " << i;
            if (!single) continue;
            ++hits;
            EXPECT_EQ(single->collider, batched->collider) << "ray " << i;
            EXPECT_EQ(single->userValue, batched->userValue) << "ray " << i;
            EXPECT_EQ(single->distance, batched->distance) << "ray " << i;
            EXPECT_EQ(single->point, batched->point) << "ray " << i;
            EXPECT_EQ(single->normal, batched->normal) << "ray " << i;
        }
        EXPECT_GT(hits, int(rays.size()) / 4);  // the street is busy enough to show a fault
    }

    static constexpr float kLong = 1.0e30f;
    BodyId car, ball;
    std::vector<Ray> rays;
    RayBatch batch;
};

TEST_F(RayBatchTest, AnswersAsSingleRaysDoWhileBodiesMove) {
    ExpectSameAsSingleRays();
    const uint64_t carHitBefore = batch.Hit(rays.size() - 4) ? batch.Hit(rays.size() - 4)->userValue : 0;
    EXPECT_EQ(carHitBefore, 301u);
    // The same batch again once the car has driven 8 m on and the ball has fallen.
    for (int i = 1; i <= 20; ++i) {
        world.MoveKinematic(car, {0.0f, 1.0f, -10.0f + 0.4f * float(i)}, glm::quat(1, 0, 0, 0));
        world.Step(kStep);
    }
    ExpectSameAsSingleRays();
    // The ray that started inside the car now meets it from outside.
    ASSERT_NE(batch.Hit(rays.size() - 3), nullptr);
    EXPECT_EQ(batch.Hit(rays.size() - 3)->userValue, 301u);
    // Teleported, the car is found where it is now.
    world.SetPose(car, {30.0f, 1.0f, 30.0f}, glm::quat(1, 0, 0, 0));
    ExpectSameAsSingleRays();
}

TEST_F(RayBatchTest, EmptyAndClearedBatchesAnswerNothing) {
    RayBatch empty;
    world.RaycastBatch(empty);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.Hit(0), nullptr);
    world.RaycastBatch(batch);
    batch.Clear();
    EXPECT_EQ(batch.Hit(0), nullptr);
    batch.Add({0.0f, 1.0f, -30.0f}, {0.0f, 0.0f, 2.0f}, 50.0f);
    EXPECT_EQ(batch.Hit(0), nullptr);  // not yet run
    world.RaycastBatch(batch);
    ASSERT_NE(batch.Hit(0), nullptr);
    EXPECT_EQ(batch.Hit(0)->userValue, 301u);
}

}  // namespace
