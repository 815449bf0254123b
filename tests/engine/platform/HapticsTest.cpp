// Vibration requests as the desktop records them.
#include "tests/support/TestWorld.h"

#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korveld;
using korveld::testing::TestWorld;

TEST(Haptics, RequestsAreRecordedWithClampedStrengthUnlessSwitchedOff) {
    TestWorld world;
    Haptics::Impulse(1.5f, 0.2f);
    Haptics::Play(HapticPattern::HeavyImpact);
    ASSERT_EQ(Haptics::Recorded().size(), 2u);
    // The requested strength of 1.5 is cut to 1, while the duration goes through unchanged.
    EXPECT_FLOAT_EQ(Haptics::Recorded()[0].amplitude, 1);
    EXPECT_FLOAT_EQ(Haptics::Recorded()[0].duration, 0.2f);
    EXPECT_EQ(Haptics::Recorded()[1].pattern, HapticPattern::HeavyImpact);
    Haptics::SetEnabled(false);
    Haptics::Impulse(0.5f, 0.1f);
    // The count stays at 2, so a request made while vibration is off is dropped, not recorded.
    EXPECT_EQ(Haptics::Recorded().size(), 2u);
}

TEST(Haptics, AFailingVibratorIsLoggedAndTheRequestStillRecorded) {
    TestWorld world;
    // The exception must not escape Play. It ends up as an error in the log, and the request still
    // counts as recorded.
    Haptics::SetPlayer([](const HapticRequest&) { throw std::runtime_error("no vibrator service"); });
    LogCapture capture;
    Haptics::Play(HapticPattern::LightImpact);
    EXPECT_EQ(Haptics::Recorded().size(), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no vibrator service"));
}
