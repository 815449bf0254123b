// Animation controllers as game code drives them: parameters, triggers that
// last into the next frame, authored transitions and the current state.
#include "tests/support/TestWorld.h"

#include "engine/core/Registry.h"
#include "engine/render/Animator.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// Sets a trigger from its Update, as WaitAndAnimate-like code does mid-frame.
class TriggerSetter : public Component {
public:
    Animator* target = nullptr;
    bool fire = false;
    void Update() override {
        if (fire && target) target->SetTrigger("Animate");
        fire = false;
    }
};

Animator* MakeDoor() {
    // The component is added before its states are filled in, so the first state is entered only
    // later; tests that need a settled Closed step one frame first.
    auto* a = GameObject::Create("Barrier")->AddComponent<Animator>();
    a->states = {"Closed", "Open", "Wave"};
    // Each entry names the source state, the target, the parameter and the value it must have.
    // Bools compare as 0 and 1, so open leads back and forth between Closed and Open, while the
    // empty source lets Animate lead to Wave from Closed without naming it.
    a->transitions = {{"Closed", "Open", "open", 1}, {"Open", "Closed", "open", 0}, {"", "Wave", "Animate", 1}};
    return a;
}

}  // namespace

TEST(Animator, ATriggerStaysSetForTheRestOfItsFrameAndIsSpentByTheNext) {
    TestWorld world;
    Animator* animator = MakeDoor();
    auto* setter = GameObject::Create("Setter")->AddComponent<TriggerSetter>();
    setter->target = animator;
    world.StepFrames(1);
    setter->fire = true;
    // The trigger is set inside this frame, so the animator may update before or after the setter.
    // Spending it only in the next frame makes both orders give Closed now and Wave one frame
    // later.
    world.StepFrames(1);
    // Whatever the update order, the setting frame leaves it set for callers to see.
    EXPECT_TRUE(animator->IsTriggerSet("Animate"));
    EXPECT_EQ(animator->currentState(), "Closed");
    world.StepFrames(1);
    EXPECT_FALSE(animator->IsTriggerSet("Animate"));
    EXPECT_EQ(animator->currentState(), "Wave");
}

TEST(Animator, ATriggerNoTransitionWaitsOnIsStillSpent) {
    TestWorld world;
    auto* animator = GameObject::Create("Rig")->AddComponent<Animator>();
    // This animator has no states, transitions or declared parameters. The name is still accepted,
    // and the next frame clears it although nothing used it.
    animator->SetTrigger("Jump");
    EXPECT_TRUE(animator->IsTriggerSet("Jump"));
    world.StepFrames(1);
    EXPECT_FALSE(animator->IsTriggerSet("Jump"));
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    EXPECT_FALSE(animator->IsTriggerSet("Jump"));
}

TEST(Animator, ADisabledAnimatorKeepsItsTriggersUntilItRunsAgain) {
    TestWorld world;
    Animator* animator = MakeDoor();
    animator->SetEnabled(false);
    animator->SetTrigger("Animate");
    // Three frames are more than the one that spends a trigger on a running animator, so its
    // survival shows that a disabled one spends nothing.
    world.StepFrames(3);
    EXPECT_TRUE(animator->IsTriggerSet("Animate"));
    animator->SetEnabled(true);  // enabling starts over in the first state
    EXPECT_EQ(animator->currentState(), "Closed");
    world.StepFrames(1);
    EXPECT_EQ(animator->currentState(), "Wave");
}

TEST(Animator, BoolAndIntegerParametersDriveTransitions) {
    TestWorld world;
    Animator* animator = MakeDoor();
    std::vector<std::string> entered;
    // Connected before the first frame, so entering the first state is reported too: the list
    // below starts with Closed, and Open follows within that same first step.
    ScopedConnection listening = animator->stateEntered.Connect([&](std::string s) { entered.push_back(s); });
    animator->SetBool("open", true);
    EXPECT_TRUE(animator->GetBool("open"));
    world.StepFrames(1);
    EXPECT_EQ(animator->currentState(), "Open");
    animator->SetBool("open", false);
    world.StepFrames(1);
    EXPECT_EQ(animator->currentState(), "Closed");
    EXPECT_EQ(entered, (std::vector<std::string>{"Closed", "Open", "Closed"}));

    animator->transitions.push_back({"Closed", "Open", "state", 3});
    animator->SetInteger("state", 2);
    world.StepFrames(1);
    EXPECT_EQ(animator->currentState(), "Closed");
    animator->SetInteger("state", 3);
    // The value open is still false, so the rule from Open back to Closed already holds. Open is
    // seen after this step because the frame takes no second transition.
    world.StepFrames(1);
    EXPECT_EQ(animator->GetInteger("state"), 3);
    EXPECT_EQ(animator->currentState(), "Open");
    animator->SetFloat("speed", 0.5f);
    EXPECT_FLOAT_EQ(animator->GetFloat("speed"), 0.5f);
}

TEST(Animator, PlayEntersAStateAtOnceAndRefusesUnknownOnes) {
    TestWorld world;
    Animator* animator = MakeDoor();
    animator->Play("Open");
    EXPECT_TRUE(animator->IsInState("Open"));
    LogCapture capture;
    animator->Play("Flying");
    EXPECT_EQ(animator->currentState(), "Open");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Flying"));
    EXPECT_TRUE(Registry::Global().Call(animator->gameObject(), "Animator.Play(\"Wave\")"));
    EXPECT_EQ(animator->currentState(), "Wave");
}

TEST(Animator, DeclaredParametersStartAtTheirDefaultsAndRefuseOthers) {
    TestWorld world;
    GameObject* o = GameObject::Create("Crane");
    // Held inactive while the parameters are declared, so that activation finds them and gives
    // count its 2 before any frame runs.
    o->SetActive(false);
    auto* animator = o->AddComponent<Animator>();
    animator->parameters = {{"rotate", AnimatorParameterType::Bool, 0}, {"count", AnimatorParameterType::Int, 2}};
    o->SetActive(true);
    EXPECT_EQ(animator->GetInteger("count"), 2);
    LogCapture capture;
    animator->SetBool("rotat", true);  // a typo is caught
    EXPECT_FALSE(animator->HasParameter("rotat"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "rotat"));
    animator->SetInteger("rotate", 1);  // the wrong type is an error and changes nothing
    EXPECT_FALSE(animator->GetBool("rotate"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
}
