// Runtime permission requests: the answer never comes inside the request; it
// arrives on the main thread during the next frame.
#include "tests/support/TestWorld.h"

#include "engine/platform/Permissions.h"

#include <gtest/gtest.h>

#include <thread>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// Collects what the callbacks report, along with the thread and frame of the latest answer. The
// callbacks hold a pointer to this object, so it must stay in place and outlive any request still
// waiting for an answer.
struct Answers {
    std::vector<std::string> heard;
    std::thread::id thread;
    int64_t frame = -1;
    PermissionCallbacks Callbacks() {
        // Builds one callback per outcome. The text is kept as a bare pointer, which is fine for
        // the string literals passed below.
        auto note = [this](const char* what) {
            return [this, what](const std::string& permission) {
                heard.push_back(permission + " " + what);
                thread = std::this_thread::get_id();
                frame = World::Current().clock().frameCount;
            };
        };
        // The order has to match the members of PermissionCallbacks: granted, denied, then denied
        // for good.
        return {note("granted"), note("denied"), note("denied for good")};
    }
};

}  // namespace

TEST(Permissions, TheAnswerArrivesOnTheMainThreadInTheNextFrame) {
    TestWorld world;
    // Two frames run first so that the frame count is known: the request is made after frame 2,
    // and the answer must carry frame 3.
    world.StepFrames(2);
    Answers answers;
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(Permissions::kPostNotifications));
    Permissions::RequestUserPermission(Permissions::kPostNotifications, answers.Callbacks());
    EXPECT_TRUE(answers.heard.empty());
    // Even the granted state waits for the answer. Right after the request the permission still
    // reads as not authorized.
    EXPECT_FALSE(Permissions::HasUserAuthorizedPermission(Permissions::kPostNotifications));
    world.StepFrames(1);
    EXPECT_EQ(answers.heard, (std::vector<std::string>{"android.permission.POST_NOTIFICATIONS granted"}));
    EXPECT_EQ(answers.thread, std::this_thread::get_id());
    EXPECT_EQ(answers.frame, 3);
    EXPECT_TRUE(Permissions::HasUserAuthorizedPermission(Permissions::kPostNotifications));
    EXPECT_EQ(Permissions::DialoguesShown().size(), 1u);
}

TEST(Permissions, ConfiguredAnswersAndTheirLastingEffects) {
    struct Case {
        PermissionAnswer answer;
        std::vector<std::string> heard;  // first request, then a second one
        // Dialogues over both requests. A grant or a lasting refusal answers the second request
        // without asking again, so one is shown. A plain denial asks each time, so two are shown.
        size_t dialogues;
        bool grantedAfter;
    };
    const Case cases[] = {
        {PermissionAnswer::Grant, {"p granted", "p granted"}, 1, true},
        {PermissionAnswer::Deny, {"p denied", "p denied"}, 2, false},
        {PermissionAnswer::DenyAndDontAskAgain, {"p denied for good", "p denied for good"}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.answer));
        // A fresh world for each case keeps the grants, refusals and dialogue count of one case
        // out of the next.
        TestWorld world;
        Answers answers;
        Permissions::SetAnswer("p", c.answer);
        Permissions::RequestUserPermission("p", answers.Callbacks());
        world.StepFrames(1);
        Permissions::RequestUserPermission("p", answers.Callbacks());
        world.StepFrames(1);
        EXPECT_EQ(answers.heard, c.heard);
        EXPECT_EQ(Permissions::DialoguesShown().size(), c.dialogues);
        EXPECT_EQ(Permissions::HasUserAuthorizedPermission("p"), c.grantedAfter);
    }
}

TEST(Permissions, APermissionGrantedBeforeIsAnsweredWithoutADialogue) {
    TestWorld world;
    Permissions::SetGranted(Permissions::kPostNotifications, true);
    // The default is set to Deny so that a request which ignored the existing grant would not be
    // granted by default. The check itself is that one answer comes and no dialogue is shown.
    Permissions::SetDefaultAnswer(PermissionAnswer::Deny);
    Answers answers;
    Permissions::RequestUserPermission(Permissions::kPostNotifications, answers.Callbacks());
    world.StepFrames(1);
    EXPECT_EQ(answers.heard.size(), 1u);
    EXPECT_TRUE(Permissions::DialoguesShown().empty());
}

TEST(Permissions, AFailingCallbackIsLoggedAndLaterAnswersStillCome) {
    TestWorld world;
    PermissionCallbacks failing;
    // Only the granted callback is set. No answer is configured in this test, so it relies on
    // requests being granted by default.
    failing.granted = [](const std::string&) { throw std::runtime_error("listener broke"); };
    Answers answers;
    LogCapture capture;
    Permissions::RequestUserPermission("a", failing);
    Permissions::RequestUserPermission("b", answers.Callbacks());
    world.StepFrames(1);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "listener broke"));
    // Both answers arrive in the same step, so the exception from the first must not stop delivery
    // of the second.
    EXPECT_EQ(answers.heard, (std::vector<std::string>{"b granted"}));
    Permissions::RequestUserPermission("", answers.Callbacks());
    // No step runs after the request with the empty name, so the error has to be logged by the
    // request call itself.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "without a permission name"));
}
