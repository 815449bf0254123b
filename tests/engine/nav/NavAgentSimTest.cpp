/*
 * Drives a NavAgentSim in steps of a sixtieth of a second over small baked worlds and checks how
 * its agents move, stop and report their state. The usual order is to bake a NavMesh, build the
 * sim on it, add an agent, set its destination and call Update until the path has been found and
 * walked. The sim holds on to the mesh it was given, so baking that same object again reaches
 * agents already walking. Later tests compare agents near to and far from a focus point, which may
 * be stepped at different rates but must cover the same ground.
 */
#include "engine/base/Log.h"
#include "engine/nav/NavAgentSim.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavTestGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

using namespace korveld;
using namespace korveld::navtest;

namespace {

// Loops that add this up as a float run for about the stated time, not for an exact number of
// updates: 20 s comes to roughly 1200 steps.
constexpr float kFrame = 1.0f / 60.0f;

// A 60 m field with a closed 10 x 20 m box between the agent and its goal.
NavMeshBuildInput FieldWithBox() {
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 60, 60));
    // The box covers x 25 to 35 and z 20 to 40. The "inside the box" assertions below repeat these
    // bounds as plain numbers, so the two must change together.
    AddClosedBox(input, 25, 20, 35, 40, 4);
    return input;
}

// The mesh is filled through a reference because ASSERT_TRUE compiles only in a function returning
// void. A failure ends this helper, not the test that called it.
void Bake(NavMesh& mesh, const NavMeshBuildInput& input) {
    NavMeshBuildSettings settings;
    settings.tileSize = 64;
    NavBakeResult result = mesh.Bake(input, settings);
    ASSERT_TRUE(result) << result.message;
}

// Height is left out because the baked surface may lie up to a cell height above the geometry at y
// = 0.
float GroundDistance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }
float FlatSpeed(glm::vec3 v) { return glm::length(glm::vec2(v.x, v.z)); }

// Steps until the agent has stopped after having moved, or the time is up.
float WalkUntilStopped(NavAgentSim& sim, NavAgentId id, float maxSeconds) {
    float t = 0.0f;
    // An agent is also at rest before its path has been found. Without this flag the first update
    // could end the loop before the walk has begun.
    bool moved = false;
    for (; t < maxSeconds; t += kFrame) {
        sim.Update(kFrame);
        const float speed = FlatSpeed(sim.Velocity(id));
        // The gap between 0.5 and 0.01 m/s keeps a slow start from counting as a stop. An agent
        // that never gets above 0.5 m/s uses up the whole of maxSeconds.
        if (speed > 0.5f) moved = true;
        if (moved && speed < 0.01f) break;
    }
    return t;
}

}  // namespace

TEST(NavAgentSim, AgentWalksRoundTheBoxAndStopsWithinItsStoppingDistance) {
    NavMesh mesh;
    Bake(mesh, FieldWithBox());
    // Each stopping distance gets a fresh sim and agent on the one baked mesh, so nothing carries
    // over from the first walk.
    for (float stopping : {0.0f, 2.5f}) {
        SCOPED_TRACE("stopping distance " + std::to_string(stopping));
        NavAgentSim sim(mesh);
        NavAgentParams params;
        params.stoppingDistance = stopping;
        const NavAgentId id = sim.Add({10, 0, 30}, params);
        ASSERT_TRUE(sim.IsOnNavMesh(id));
        const glm::vec3 goal(50, 0, 30);
        ASSERT_TRUE(sim.SetDestination(id, goal));
        // SetDestination only accepts the request here; the path itself is found during later
        // updates.
        EXPECT_TRUE(sim.PathPending(id));

        // Ten updates are the most the search may take. The condition ends the loop early so that
        // little of the walk is used up before the checks below.
        for (int frame = 0; frame < 10 && sim.PathPending(id); ++frame) sim.Update(kFrame);
        EXPECT_FALSE(sim.PathPending(id));
        ASSERT_TRUE(sim.HasPath(id));
        EXPECT_EQ(sim.PathStatus(id), NavPathStatus::Complete);
        // The remaining distance runs along the path. Even touching the box's corners, (10, 30) to
        // (25, 40) to (35, 40) to (50, 30) is about 18 + 10 + 18 = 46 m.
        EXPECT_GT(sim.RemainingDistance(id), 40.0f);  // round the box, longer than the straight 40 m

        float topSpeed = 0.0f;
        bool facedTheWay = false;
        // Ends half a metre before the agent should stop, so these checks see it on its way: at
        // 3.0 m remaining for a stopping distance of 2.5. The time limit keeps a stuck agent from
        // looping forever.
        for (float t = 0.0f; t < 30.0f && sim.RemainingDistance(id) > stopping + 0.5f; t += kFrame) {
            sim.Update(kFrame);
            const glm::vec3 p = sim.Position(id);
            ASSERT_FALSE(p.x > 25 && p.x < 35 && p.z > 20 && p.z < 40) << "inside the box at " << t << " s";
            const glm::vec3 v = sim.Velocity(id);
            topSpeed = std::max(topSpeed, FlatSpeed(v));
            // Facing is compared at walking speed, since at rest there is no direction to compare
            // and normalize would divide by zero. A dot product above 0.98 means within about 11
            // degrees, and it has to hold once, as the agent may lag behind in a turn.
            if (FlatSpeed(v) > 3.0f) {
                EXPECT_GT(FlatSpeed(sim.DesiredVelocity(id)), 0.0f);
                facedTheWay = facedTheWay || glm::dot(sim.Facing(id), glm::normalize(glm::vec3(v.x, 0, v.z))) > 0.98f;
            }
        }
        EXPECT_LE(topSpeed, params.speed + 0.01f);
        EXPECT_TRUE(facedTheWay);

        WalkUntilStopped(sim, id, 10.0f);
        EXPECT_LT(FlatSpeed(sim.Velocity(id)), 0.05f);
        EXPECT_LE(sim.RemainingDistance(id), stopping + 0.05f);
        // The lower bound shows that the agent really stops short: with 2.5 it must be at least
        // 2.2 m from the goal. With 0 the bound is negative and holds by itself.
        EXPECT_GE(GroundDistance(sim.Position(id), goal), stopping - 0.3f);
        const glm::vec3 stoppedAt = sim.Position(id);
        // Two more seconds of updates would show an agent that creeps or jitters after it has
        // arrived.
        for (int frame = 0; frame < 120; ++frame) sim.Update(kFrame);
        EXPECT_LT(GroundDistance(sim.Position(id), stoppedAt), 0.05f);
    }
}

TEST(NavAgentSim, AgentHeadingForAnIslandStopsAtTheNearestReachablePoint) {
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 40, 40));
    input.meshes.push_back(Quad(60, 0, 80, 40));
    NavMesh mesh;
    Bake(mesh, input);
    NavAgentSim sim(mesh);
    const NavAgentId id = sim.Add({10, 0, 20});
    // A goal on ground that cannot be reached is still accepted; the path status tells the
    // difference later.
    ASSERT_TRUE(sim.SetDestination(id, {70, 0, 20}));
    WalkUntilStopped(sim, id, 20.0f);
    EXPECT_EQ(sim.PathStatus(id), NavPathStatus::Partial);
    // The field ends at x = 40 and the mesh somewhat inside it, so the agent must come to rest in
    // the last two metres before the gap.
    EXPECT_GT(sim.Position(id).x, 38.0f);
    EXPECT_LE(sim.Position(id).x, 40.0f);
}

TEST(NavAgentSim, AreaMaskKeepsTheAgentOffExcludedGround) {
    constexpr int kGravel = 3;
    NavMeshBuildInput input;
    input.meshes.push_back(Quad(0, 0, 20, 30));
    // The gravel spans the full depth of the field, so there is no way from west to east that
    // avoids it.
    input.meshes.push_back(Quad(20, 0, 30, 30, 0.0f, kGravel));
    input.meshes.push_back(Quad(30, 0, 50, 30));
    NavMesh mesh;
    Bake(mesh, input);
    NavAgentSim sim(mesh);
    NavAgentParams roadOnly;
    roadOnly.areaMask = NavAreaBit(kNavAreaWalkable);
    const NavAgentId careful = sim.Add({5, 0, 10}, roadOnly);
    // This agent has the default parameters and serves as the control: it shows that the ground
    // can be crossed when the mask allows it. It walks 10 m to the side of the other one, so
    // neither blocks the other.
    const NavAgentId anywhere = sim.Add({5, 0, 20});
    ASSERT_TRUE(sim.SetDestination(careful, {45, 0, 10}));
    ASSERT_TRUE(sim.SetDestination(anywhere, {45, 0, 20}));
    // The crossing is 40 m, so 20 s asks for an average of 2 m/s including the start and the stop.
    for (float t = 0.0f; t < 20.0f; t += kFrame) sim.Update(kFrame);
    EXPECT_EQ(sim.PathStatus(careful), NavPathStatus::Partial);
    EXPECT_LE(sim.Position(careful).x, 20.0f);
    EXPECT_LT(GroundDistance(sim.Position(anywhere), {45, 0, 20}), 0.1f);
}

TEST(NavAgentSim, DisabledAgentStandsStillAndCarriesOnWhenEnabled) {
    NavMesh mesh;
    Bake(mesh, FieldWithBox());
    NavAgentSim sim(mesh);
    const NavAgentId id = sim.Add({10, 0, 10});
    // The route along z = 10 passes clear of the box, which begins at z = 20.
    ASSERT_TRUE(sim.SetDestination(id, {50, 0, 10}));
    for (int frame = 0; frame < 60; ++frame) sim.Update(kFrame);
    const glm::vec3 paused = sim.Position(id);
    sim.SetEnabled(id, false);
    EXPECT_FALSE(sim.IsEnabled(id));
    EXPECT_FALSE(sim.IsOnNavMesh(id));
    for (int frame = 0; frame < 120; ++frame) sim.Update(kFrame);
    // Compared exactly, without a tolerance: updates must not touch a disabled agent at all.
    EXPECT_EQ(sim.Position(id), paused);
    // A disabled agent refuses a new destination and keeps the old one, which is why the walk
    // below must end at z = 10 and not at z = 50.
    EXPECT_FALSE(sim.SetDestination(id, {50, 0, 50}));

    sim.SetEnabled(id, true);
    for (float t = 0.0f; t < 20.0f; t += kFrame) sim.Update(kFrame);
    EXPECT_LT(GroundDistance(sim.Position(id), {50, 0, 10}), 0.1f);
}

TEST(NavAgentSim, WarpMovesTheAgentOnlyOntoTheMesh) {
    NavMesh mesh;
    Bake(mesh, FieldWithBox());
    NavAgentSim sim(mesh);
    const NavAgentId id = sim.Add({10, 0, 10});
    ASSERT_TRUE(sim.SetDestination(id, {50, 0, 50}));
    const glm::vec3 before = sim.Position(id);

    // A refused warp must leave the agent where it stood, not move it to some nearest point.
    EXPECT_FALSE(sim.Warp(id, {200, 0, 200}));
    EXPECT_EQ(sim.Position(id), before);
    // The centre of the box is 5 m from its closest walls, so the ground outside is too far away
    // to be taken instead.
    EXPECT_FALSE(sim.Warp(id, {30, 0, 30}));  // inside the box
    EXPECT_EQ(sim.Position(id), before);

    ASSERT_TRUE(sim.Warp(id, {50, 0, 10}));
    EXPECT_LT(GroundDistance(sim.Position(id), {50, 0, 10}), 0.01f);
    // The old path began somewhere else. Either a new search is waiting or a new path is there
    // already, and the test accepts both.
    EXPECT_TRUE(sim.PathPending(id) || sim.HasPath(id));  // still heading for its destination
    for (float t = 0.0f; t < 20.0f; t += kFrame) sim.Update(kFrame);
    EXPECT_LT(GroundDistance(sim.Position(id), {50, 0, 50}), 0.1f);
}

TEST(NavAgentSim, AgentsFollowARebakedMesh) {
    NavMeshBuildInput open;
    open.meshes.push_back(Quad(0, 0, 60, 60));
    NavMesh mesh;
    Bake(mesh, open);
    NavAgentSim sim(mesh);
    const NavAgentId id = sim.Add({10, 0, 30});
    ASSERT_TRUE(sim.SetDestination(id, {50, 0, 30}));
    // Half a second sets the agent walking along the straight path while it is still well short of
    // x = 25, where the box will appear.
    for (int frame = 0; frame < 30; ++frame) sim.Update(kFrame);

    // The sim is not told about the second bake. It has to notice by itself that its mesh has
    // changed, and it reports the agent as unplaced even before the next update.
    Bake(mesh, FieldWithBox());         // a box now stands on the straight line
    EXPECT_FALSE(sim.IsOnNavMesh(id));  // placed again on the next update
    for (float t = 0.0f; t < 25.0f; t += kFrame) {
        sim.Update(kFrame);
        const glm::vec3 p = sim.Position(id);
        ASSERT_FALSE(p.x > 25 && p.x < 35 && p.z > 20 && p.z < 40) << "inside the new box at " << t << " s";
    }
    EXPECT_TRUE(sim.IsOnNavMesh(id));
    EXPECT_LT(GroundDistance(sim.Position(id), {50, 0, 30}), 0.1f);
}

TEST(NavAgentSim, RemovedAgentReadsAsAbsentAndBadValuesAreRepaired) {
    NavMesh mesh;
    Bake(mesh, FieldWithBox());
    NavAgentSim sim(mesh);
    // The capture has to exist before the calls whose warnings are looked up in it.
    LogCapture capture;
    const NavAgentId first = sim.Add({10, 0, 10});
    sim.Remove(first);
    EXPECT_FALSE(sim.Exists(first));
    EXPECT_EQ(sim.Count(), 0);
    // Both ids now name the same slot, yet the first must stay dead. An id therefore carries more
    // than its slot, and code that compares slots alone would confuse the two agents.
    const NavAgentId second = sim.Add({12, 0, 10});  // takes the freed slot
    EXPECT_EQ(second.slot, first.slot);
    EXPECT_FALSE(sim.Exists(first));
    EXPECT_FALSE(sim.SetDestination(first, {50, 0, 50}));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "SetDestination: no such agent"));

    NavAgentParams broken;
    broken.acceleration = 0.0f;
    broken.radius = 5.0f;  // above the sim's largest radius
    sim.SetParams(second, broken);
    // Params returns the repaired values, not the ones passed in, and each repair is logged under
    // the name of its field.
    EXPECT_FLOAT_EQ(sim.Params(second).acceleration, 8.0f);
    EXPECT_LE(sim.Params(second).radius, 2.0f);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "acceleration"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "radius"));

    // An agent added away from the mesh still exists and has a valid id; it is just not placed,
    // and a warning says so.
    const NavAgentId lost = sim.Add({200, 0, 200});
    EXPECT_TRUE(sim.Exists(lost));
    EXPECT_FALSE(sim.IsOnNavMesh(lost));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "no mesh near"));
}

// Agents far from the focus are stepped every few updates with the time
// gathered since: they must still walk round the box at the same pace and
// stop within their stopping distance, and agents added meanwhile must not
// take their places in the crowd.
TEST(NavAgentSim, FarAgentsKeepPaceReachTheirGoalAndStop) {
    NavMesh mesh;
    Bake(mesh, FieldWithBox());
    struct Case {
        const char* name;
        std::optional<glm::vec3> focus;
        float stopping;
    };
    // The first two cases differ in the focus alone, so their walks can be compared. The focus at
    // (500, 500) stays more than 600 m from the agent all the way.
    const Case cases[] = {{"no focus", std::nullopt, 0.0f},
                          {"focus far away", glm::vec3(500, 0, 500), 0.0f},
                          {"focus far away, stopping short", glm::vec3(500, 0, 500), 2.5f}};
    std::vector<glm::vec3> halfway;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgentSim sim(mesh);
        sim.SetFocus(c.focus);
        NavAgentParams params;
        params.stoppingDistance = c.stopping;
        const NavAgentId id = sim.Add({10, 0, 30}, params);
        const glm::vec3 goal(50, 0, 30);
        ASSERT_TRUE(sim.SetDestination(id, goal));
        bool wasFar = false;
        NavAgentId late;
        // 1800 updates make 30 s, time enough to go round the box, arrive and settle.
        for (int frame = 0; frame < 30 * 60; ++frame) {
            sim.Update(kFrame);
            wasFar = wasFar || sim.IsFar(id);
            const glm::vec3 p = sim.Position(id);
            ASSERT_FALSE(p.x > 25 && p.x < 35 && p.z > 20 && p.z < 40) << "inside the box at frame " << frame;
            // Taken once per case, about 5 s into the walk, so the vector ends up in the order of
            // the cases.
            if (frame == 5 * 60) halfway.push_back(p);
            // Added in mid-walk without a destination, so any real change of its position would
            // mean that it was mixed up with the walking agent.
            if (frame == 5 * 60 + 1) late = sim.Add({10, 0, 10});
        }
        // Without a focus the agent must never have been far; with the distant one it must have
        // been far at least once.
        EXPECT_EQ(wasFar, c.focus.has_value());
        EXPECT_TRUE(sim.Exists(late));
        EXPECT_LT(GroundDistance(sim.Position(late), {10, 0, 10}), 0.5f);  // placed, not moved onto the other one
        EXPECT_NEAR(GroundDistance(sim.Position(id), goal), c.stopping, 0.3f);
        EXPECT_LT(FlatSpeed(sim.Velocity(id)), 0.05f);
        EXPECT_FALSE(sim.IsFar(id));  // stopping: stepped at the near rate again
    }
    ASSERT_EQ(halfway.size(), 3u);
    EXPECT_LT(GroundDistance(halfway[0], halfway[1]), 0.5f) << "a far agent walks at the same pace";
}

// Near and far follow the focus, on each agent's own turn; clearing the
// focus brings every agent back to the near rate with the time it had
// gathered, and bad settings are repaired.
TEST(NavAgentSim, DetailFollowsTheFocus) {
    NavMesh mesh;
    Bake(mesh, FieldWithBox());
    NavAgentSim sim(mesh), plain(mesh);  // plain: the same walk without a focus
    LogCapture capture;
    NavDetailSettings detail;
    detail.nearDistance = 20.0f;
    detail.farInterval = 6;
    sim.SetDetail(detail);
    NavAgentId west, east;
    // Both sims get the same calls in the same order and hand out matching ids, so the pair kept
    // from the second pass is valid for either sim.
    for (NavAgentSim* s : {&sim, &plain}) {
        west = s->Add({5, 0, 5});
        east = s->Add({55, 0, 5});
        ASSERT_TRUE(s->SetDestination(west, {5, 0, 55}));
        ASSERT_TRUE(s->SetDestination(east, {55, 0, 55}));
    }
    auto step = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            sim.Update(kFrame);
            plain.Update(kFrame);
        }
    };
    // West starts about 7 m from this focus and east about 55 m, on either side of the near
    // distance of 20 m. The 31 updates cover five full intervals of 6.
    sim.SetFocus(glm::vec3(0, 0, 0));
    step(31);
    EXPECT_FALSE(sim.IsFar(west));
    EXPECT_TRUE(sim.IsFar(east));

    // Now the roles change: east is close to the focus and west is far from it.
    sim.SetFocus(glm::vec3(60, 0, 0));
    step(6);
    EXPECT_FALSE(sim.IsFar(east));  // every agent's turn comes within one interval
    EXPECT_TRUE(sim.IsFar(west));
    // Two updates are fewer than the interval of 6, so a far agent can be holding unspent time
    // when the focus is cleared.
    step(2);

    sim.SetFocus(std::nullopt);  // the far agents catch up at once
    step(1);
    EXPECT_FALSE(sim.IsFar(west));
    EXPECT_FALSE(sim.IsFar(east));
    // Both walk straight north: a lost step would leave one behind by up to
    // 0.3 m; a far step from standing still gains a little (it accelerates
    // in longer steps).
    for (NavAgentId id : {west, east}) {
        // North is +z, so a positive lead means that the agent with the changing focus is ahead of
        // its plain twin.
        const float lead = sim.Position(id).z - plain.Position(id).z;
        EXPECT_GT(lead, -0.05f) << "agent " << id.slot;
        EXPECT_LT(lead, 0.2f) << "agent " << id.slot;
        EXPECT_LT(std::abs(sim.Position(id).x - plain.Position(id).x), 0.05f) << "agent " << id.slot;
    }

    sim.SetDetail({-1.0f, 0});
    // Repaired values are those of a fresh NavDetailSettings, not the 20 m and 6 set earlier in
    // this test.
    EXPECT_FLOAT_EQ(sim.Detail().nearDistance, NavDetailSettings{}.nearDistance);
    EXPECT_EQ(sim.Detail().farInterval, NavDetailSettings{}.farInterval);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "farInterval"));
    sim.SetFocus(glm::vec3(NAN, 0, 0));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "SetFocus"));
}
