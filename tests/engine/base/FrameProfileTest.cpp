#include "engine/base/FrameProfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <numeric>

using namespace korveld;

namespace {

void ProfileBusyFor(double seconds) {
    const auto until = FrameProfile::Clock::now() + std::chrono::duration<double>(seconds);
    while (FrameProfile::Clock::now() < until) {
    }
}

double SumOfSections(const std::array<double, kProfileSections>& sections) {
    return std::accumulate(sections.begin(), sections.end(), 0.0);
}

}  // namespace

// Each section holds its own time only, a system timed as "other" included:
// the sections of a frame add up to the frame, never more.
TEST(FrameProfile, SectionsHoldTheirOwnTimeAndSumToTheFrame) {
    FrameProfile profile;
    profile.SetEnabled(true);
    for (int frame = 0; frame < 3; ++frame) {
        profile.BeginFrame();
        profile.Begin(ProfileSection::Other);  // a system without a section of its own
        ProfileBusyFor(0.002);
        profile.End();
        profile.Begin(ProfileSection::Scripts);
        ProfileBusyFor(0.001);
        profile.Begin(ProfileSection::Queries);  // a query asked by a script
        ProfileBusyFor(0.002);
        profile.End();
        profile.End();
        ProfileBusyFor(0.001);  // nobody's
        profile.EndFrame();

        const auto& last = profile.lastFrame();
        // Counted twice (a nested section, or a system timed as "other") would exceed the frame.
        EXPECT_NEAR(SumOfSections(last), profile.lastFrameSeconds(), 1e-9);
        EXPECT_GE(last[size_t(ProfileSection::Queries)], 0.002);
        EXPECT_GE(last[size_t(ProfileSection::Scripts)], 0.001);
        EXPECT_GE(last[size_t(ProfileSection::Other)], 0.003);    // the system and the rest
    }
    EXPECT_EQ(profile.frames(), 3u);
    EXPECT_NEAR(SumOfSections(profile.totals()), profile.totalFrameSeconds(), 1e-9);
    EXPECT_NE(profile.Table().find("100.0%"), std::string::npos);
}

// A section left open at the frame's end is closed with it; one opened
// outside a frame counts in no frame.
TEST(FrameProfile, OpenSectionsCloseWithTheFrameAndOutsideTimeIsNotCounted) {
    FrameProfile profile;
    profile.SetEnabled(true);
    profile.Begin(ProfileSection::Navigation);  // a bake while the scene loads
    ProfileBusyFor(0.002);
    profile.End();
    profile.BeginFrame();
    profile.Begin(ProfileSection::PhysicsStep);
    ProfileBusyFor(0.001);
    profile.EndFrame();
    profile.End();  // after the frame: nothing open, nothing happens
    EXPECT_EQ(profile.totals()[size_t(ProfileSection::Navigation)], 0.0);
    EXPECT_GE(profile.totals()[size_t(ProfileSection::PhysicsStep)], 0.001);
    EXPECT_NEAR(SumOfSections(profile.totals()), profile.totalFrameSeconds(), 1e-9);
}
