// The consent controller's answer, and the delayed calls that wait for it.
#include "tests/support/TestWorld.h"

#include "game/services/AdConsentController.h"
#include "game/util/SequenceExtensions.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {
// Checks the consent answer for each status, then steps a test world frame by frame to see when
// delayed calls and consent gathering report back. ConsentTaken is asked through the class, with
// no instance passed, so each test sets up its own world and creates the controller there. In the
// fixture, world is declared before calls because members are built in that order and the Runner
// object is created by an initializer.
struct ConsentWait : ::testing::Test {
    TestWorld world;
    SequenceExtensions* calls = GameObject::Create("Runner")->AddComponent<SequenceExtensions>();
};
}  // namespace

TEST(AdConsent, AdsMayBeRequestedOnlyWithConsentObtainedOrNotRequired) {
    TestWorld world;
    EXPECT_FALSE(AdConsentController::ConsentTaken());  // no controller: no consent
    auto* consent = GameObject::Create("Consent")->AddComponent<AdConsentController>();
    struct Case {
        ConsentStatus status;
        bool taken;
    };
    // One controller goes through all four statuses in turn, so the answer has to follow each
    // SetStatus call instead of being fixed by the first.
    for (Case c : {Case{ConsentStatus::Unknown, false}, Case{ConsentStatus::Required, false},
                   Case{ConsentStatus::NotRequired, true}, Case{ConsentStatus::Obtained, true}}) {
        consent->SetStatus(c.status);
        EXPECT_EQ(AdConsentController::ConsentTaken(), c.taken) << EnumName(c.status);
    }
}

TEST_F(ConsentWait, WaitersAllRunOnceAtTheFirstFrameEndAfterConsent) {
    auto* consent = GameObject::Create("Consent")->AddComponent<AdConsentController>();
    std::vector<std::string> order;
    // Both waiters are registered before any consent exists, so neither may run inside its call.
    // They share one vector, which later shows the order they ran in.
    calls->WaitUntilConsentIsTaken(AdConsentController::ConsentTaken, [&] { order.push_back("first"); });
    calls->WaitUntilConsentIsTaken(AdConsentController::ConsentTaken, [&] { order.push_back("second"); });
    Time::SetTimeScale(0);  // frames still end while paused
    world.Step(0.5);
    EXPECT_TRUE(order.empty());
    // Grants consent in LateUpdate, so the sequence granted, first, second proves that the waiters
    // run after that step yet still in the same frame. The early return stops later frames from
    // adding another "granted", which the final count of 3 relies on.
    struct Granter : Component {
        AdConsentController* consent;
        std::vector<std::string>* order;
        void LateUpdate() override {
            if (consent->CanRequestAds()) return;
            consent->SetStatus(ConsentStatus::Obtained);
            order->push_back("granted");
        }
    };
    auto* granter = GameObject::Create("Granter")->AddComponent<Granter>();
    granter->consent = consent;
    granter->order = &order;
    world.Frame(1.0 / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"granted", "first", "second"}));
    world.Step(0.5);
    EXPECT_EQ(order.size(), 3u);
    // Once consent is there, a new call runs inside the call.
    calls->WaitUntilConsentIsTaken(AdConsentController::ConsentTaken, [&] { order.push_back("third"); });
    EXPECT_EQ(order.back(), "third");
}

TEST(AdConsent, GatheringAnswersInALaterFrameWithTheFormOnlyWhereConsentIsRequired) {
    struct Case {
        bool required;
        ConsentStatus answer;
        std::string failure;
        ConsentStatus after;
        bool form;
        bool mayRequest;
    };
    // In the third row the form is shown but the answer stays Required, so requests remain barred.
    // In the fourth the update fails, and the prepared answer Obtained is never reached: no form,
    // status Unknown.
    for (const Case& c : {Case{false, ConsentStatus::Obtained, "", ConsentStatus::NotRequired, false, true},
                          Case{true, ConsentStatus::Obtained, "", ConsentStatus::Obtained, true, true},
                          Case{true, ConsentStatus::Required, "", ConsentStatus::Required, true, false},
                          Case{true, ConsentStatus::Obtained, "network down", ConsentStatus::Unknown, false, false}}) {
        TestWorld world;
        auto* consent = GameObject::Create("Consent")->AddComponent<AdConsentController>();
        consent->consentRequired = c.required;
        consent->formAnswer = c.answer;
        consent->updateFailure = c.failure;
        std::vector<std::string> results;
        consent->GatherConsent({"TEST-DEVICE"}, [&](std::string error) { results.push_back(error); });
        EXPECT_TRUE(results.empty());  // never inside the call
        EXPECT_EQ(consent->lastRequest().testDeviceIds, std::vector<std::string>{"TEST-DEVICE"});
        EXPECT_FALSE(consent->lastRequest().tagForUnderAgeOfConsent);
        world.StepFrames(1);
        // Has to be an ASSERT, since the next line reads results[0], which would be out of range
        // if the callback had not run.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0], c.failure);
        EXPECT_EQ(consent->status, c.after) << EnumName(c.after);
        EXPECT_EQ(consent->formShown(), c.form);
        EXPECT_EQ(AdConsentController::ConsentTaken(), c.mayRequest);
    }
}
