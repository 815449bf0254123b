// The UI kit: animators played on enabling and by their companions, the
// liquid bar's easing, material values and dissolve, and the small screen
// and prop behaviours.
#include "tests/support/TestWorld.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/tween/TweenEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvents.h"
#include "game/ui/LiquidBar.h"
#include "game/ui/ScreenScaling.h"
#include "game/ui/SmallBehaviours.h"
#include "game/ui/TweenCustomAnimator.h"
#include "game/ui/TweenPlayOn.h"

#include <gtest/gtest.h>

using namespace korveld;
using korveld::testing::TestWorld;

namespace {

// A 1280 x 720 screen with one canvas.
struct Ui : ::testing::Test {
    // Members are built before the constructor body runs, so the world already exists when the
    // canvas is created there.
    TestWorld world;
    GameObject* canvas = nullptr;
    Ui() {
        Screen::SetDisplay(1280, 720, 96);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    // Passing false for active switches the object off before components are added, so a test can
    // set their fields before they wake. The 200 x 100 size is the one the bar tests expect in
    // _PixelSize.
    GameObject* Element(const std::string& name, bool active = true) {
        GameObject* o = GameObject::Create(name);
        o->transform().SetParent(&canvas->transform());
        if (!active) o->SetActive(false);
        o->AddComponent<RectTransform>()->sizeDelta = {200, 100};
        return o;
    }
};

// With PlayInDeltaTime off the fade follows real time, so a time scale of 0 does not hold it. Each
// round steps 0.4 s, longer than the 0.3 s fade, and the completion count must equal the number of
// showings so far.
TEST_F(Ui, ACanvasGroupFadeRunsAtEveryShowingAndCompletesOncePerShowingEvenWhilePaused) {
    GameObject* panel = Element("Panel", false);
    auto* group = panel->AddComponent<CanvasGroup>();
    auto* fade = panel->AddComponent<TweenCustomAnimator>();
    fade->AnimationType = MOTION_TYPE::_fadeCanvasGroup;
    fade->startValue = 0;
    fade->endValue = 1;
    fade->_time = 0.3f;
    fade->PlayInDeltaTime = false;
    int completions = 0;
    fade->OnCompletion.AddListener([&] { ++completions; });
    Time::SetTimeScale(0);  // a paused menu
    for (int showing = 1; showing <= 2; ++showing) {
        panel->SetActive(true);
        world.StepFrames(1);
        // On the second showing this also proves a restart from startValue, since the first one
        // left alpha at 1.
        EXPECT_LT(group->alpha(), 0.2f);
        world.Step(0.4);
        EXPECT_EQ(group->alpha(), 1);
        EXPECT_EQ(completions, showing);
        panel->SetActive(false);
    }
    fade->PlayInDeltaTime = true;  // in game time it waits for the pause to end
    panel->SetActive(true);
    world.Step(0.4);
    // The last showing ended at alpha 1, so reading 0 means the start value is applied on enabling
    // even though the paused clock never moves the fade on.
    EXPECT_EQ(group->alpha(), 0);
}

TEST_F(Ui, ASpinOfSixPerSecondOverOneSecondTurnsOnceAroundAndStops) {
    GameObject* wheel = GameObject::Create("Wheel");
    wheel->SetActive(false);
    auto* spin = wheel->AddComponent<TweenCustomAnimator>();
    spin->AnimationType = MOTION_TYPE::_spin;
    spin->RotationPerSec = 6;
    spin->_time = 1;
    spin->RotationAxis = AXIS::Up;
    // The angle is summed step by step because a full turn ends where it began and the final
    // rotation alone would look like no motion.
    float turned = 0;
    Vector3 last = wheel->transform().eulerAngles();
    spin->OnUpdate_Vector.AddListener([&](Vector3 e) {
        float d = e.y - last.y;
        // Euler angles wrap at 360: going from 354 to 0 gives -354, and adding 360 restores the
        // real step of 6 degrees.
        if (d < -180) d += 360;
        turned += d;
        last = e;
    });
    wheel->SetActive(true);
    world.Step(1.2);
    EXPECT_NEAR(turned, 360, 1);
    EXPECT_FALSE(TweenEngine::Of().IsTweening(*wheel));
}

TEST_F(Ui, StoppingOtherTweensCancelsARunningOneAndAMissingEndTargetPlaysNothing) {
    GameObject* box = GameObject::Create("Box");
    // This move covers 100 units in 10 s, so if it were still running after the 1 s step below, x
    // would be far beyond the limit of 2.
    TweenEngine::Of().Move(*box, {100, 0, 0}, 10);
    box->SetActive(false);
    auto* grow = box->AddComponent<TweenCustomAnimator>();
    grow->end_vector = {2, 2, 2};
    grow->_time = 0.5f;
    grow->StopOtherTweensOnThis = true;
    box->SetActive(true);
    world.Step(1);
    EXPECT_LT(box->transform().position().x, 2);  // the move stopped at once
    EXPECT_EQ(box->transform().localScale.value().x, 2);

    box->SetActive(false);
    auto* broken = box->AddComponent<TweenCustomAnimator>();
    broken->PlayAutomatic = false;
    broken->EndTargetType = TARGET_TYPE::transform;
    // Both animators have automatic play off before the box is shown again. Otherwise the scaling
    // one would start on enabling and the final IsTweening check would no longer speak for the
    // broken one alone.
    grow->PlayAutomatic = false;
    box->SetActive(true);
    LogCapture log;
    broken->PlayAnimation();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "End target transform is empty"));
    EXPECT_FALSE(TweenEngine::Of().IsTweening(*box));
}

// The companion finds its animator by name: animatorNames holds "Grow", which matches the Name
// given to the animator on the same object. Automatic play is off, so a change of scale can be put
// down to the companion.
TEST_F(Ui, AHoverCompanionPlaysOnlyForItsOwnPointerEvent) {
    GameObject* button = Element("Button");
    button->AddComponent<Image>();
    button->SetActive(false);
    auto* grow = button->AddComponent<TweenCustomAnimator>();
    grow->Name = "Grow";
    grow->PlayAutomatic = false;
    grow->end_vector = {1.5f, 1.5f, 1};
    grow->_time = 0.1f;
    auto* exit = button->AddComponent<TweenPlayOnMouseHover>();
    exit->type = MOUSE_HOVER_TYPE::onMouseExit;
    exit->animatorNames = {"Grow"};
    button->SetActive(true);
    const Vector2 centre = button->GetComponent<RectTransform>()->screenRect().center();
    UIEvents::PointerMove(centre);  // entry, press and release: not its event
    UIEvents::PointerDown(centre);
    UIEvents::PointerUp(centre);
    world.Step(0.3);
    // The 0.3 s step is three times the animator's length, so a tween wrongly started by the
    // earlier events would have shown here.
    EXPECT_EQ(button->transform().localScale.value().x, 1);
    UIEvents::PointerMove({5, 5});  // leaves the button
    world.Step(0.3);
    EXPECT_FLOAT_EQ(button->transform().localScale.value().x, 1.5f);
}

// Adds a bar that wakes with a full target and the transition effect switched on. The element
// stays inactive until these values are in place, and each test then begins at the moment the bar
// is enabled.
struct Bar : Ui {
    LiquidBar* bar = nullptr;
    Bar() {
        GameObject* o = Element("Bar", false);
        o->AddComponent<Image>();
        bar = o->AddComponent<LiquidBar>();
        bar->instanciatedMaterial = true;
        bar->smoothness = 5;
        bar->targetFillAmount = 1;
        bar->automaticTransitionEffect = true;
        o->SetActive(true);
    }
    // Reads from the material rather than from the bar's fields, so the checks cover what the
    // shader receives.
    float Property(const char* name) { return bar->material->GetFloat(name); }
};

TEST_F(Bar, FeedsItsShaderTheGeometryAndColoursAndTheImageDrawsWithIt) {
    ASSERT_TRUE(bar->material);
    EXPECT_EQ(bar->material->shader, LiquidBar::kShader);
    EXPECT_EQ(bar->mask->material, bar->material);
    EXPECT_EQ(bar->material->GetVector("_PixelSize"), Vector4(200, 100, 0, 0));
    const Vector4 ratio = bar->material->GetVector("_Ratio");
    // Without spherize the ratio is a vector of length 1; with it, as checked below, both parts
    // are simply 1.
    EXPECT_NEAR(ratio.x * ratio.x + ratio.y * ratio.y, 1, 1e-5f);
    EXPECT_EQ(Property("_InsideNoiseScale"), 25);
    EXPECT_EQ(Property("_Rotation"), 0);
    bar->rotation = Rotation::Down;
    bar->spherize = true;
    // Pushes the changed fields into the material at once, so no frame has to be stepped before
    // reading them back.
    bar->UpdateMaterial();
    EXPECT_EQ(Property("_Rotation"), 270);
    EXPECT_EQ(bar->material->GetVector("_Ratio"), Vector4(1, 1, 0, 0));
}

// Measured from enabling: at 0.5 s the bar is still filling, at 1.1 s the first dissolve phase
// runs, at 2.2 s the second one does, and by 3.2 s the effect is over and every value is back at
// 0.
TEST_F(Bar, FillsUpThenDissolvesInTwoPhasesIgnoringTargetsAndStartsAgainEmpty) {
    world.Step(0.5);
    EXPECT_GT(Property("_Amount"), 0.8f);
    EXPECT_GT(Property("_MovingAmount"), 0);
    world.Step(0.6);  // full: the effect has started
    ASSERT_TRUE(bar->onTransition);
    EXPECT_GT(Property("_DissolveTransition"), 0);
    bar->targetFillAmount = 0.5f;  // ignored while the effect runs
    world.Step(1.1);
    EXPECT_GT(Property("_DissolveAmount"), 0);
    // The 0.5 written during the effect has been replaced by 0, which is why the bar stays empty
    // once the effect ends.
    EXPECT_EQ(bar->targetFillAmount, 0);
    world.Step(1.0);
    EXPECT_FALSE(bar->onTransition);
    EXPECT_EQ(Property("_DissolveTransition"), 0);
    EXPECT_EQ(Property("_DissolveAmount"), 0);
    EXPECT_EQ(bar->currentFillAmount, 0);
    // The effect is over, so this target is no longer ignored; the time scale of 0 is what keeps
    // the fill at 0.
    bar->targetFillAmount = 0.5f;
    Time::SetTimeScale(0);  // neither the fill nor an effect moves while paused
    world.Step(1);
    EXPECT_EQ(bar->currentFillAmount, 0);
}

TEST_F(Ui, AZeroSizedBarWithoutSpherizeGetsNoRatioAndTheDriverRoundsHalvesToEven) {
    GameObject* o = Element("Flat", false);
    o->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    o->AddComponent<Image>();
    auto* bar = o->AddComponent<LiquidBar>();
    o->SetActive(true);
    // Dividing a zero size by its zero length would give NaN, which equals nothing, so this
    // comparison also rules NaN out.
    EXPECT_EQ(bar->ratio, Vector2(0, 0));
    GameObject* label = Element("Amount");
    auto* driver = label->AddComponent<LiquidBarExemple>();
    driver->amountText = label->AddComponent<Text>();
    driver->bars = {bar};
    // 0.125 is the telling case: it is exact in binary, so 12.5 is a true tie and goes to the even
    // 12, where rounding halves up would give 13.
    for (auto [value, shown] : {std::pair{0.735f, "74"}, {0.125f, "12"}, {1.0f, "100"}}) {
        driver->UpdateBarsValue(value);
        EXPECT_EQ(driver->amountText->text, shown) << value;
        EXPECT_EQ(bar->targetFillAmount, value);
    }
}

TEST_F(Ui, TheReferenceLayoutConvertsToTheScreenAndBack) {
    // The conversions fit a 1280 x 720 reference, the fixture's own screen size, where each factor
    // would be 1 and prove nothing. Here the factor is 1.5: 640 becomes 960, 540 comes back as
    // 360, and 100 goes to 150 and returns.
    Screen::SetDisplay(1920, 1080, 96);
    EXPECT_FLOAT_EQ(AppController_Velkor::getMWidth(640), 960);
    EXPECT_FLOAT_EQ(AppController_Velkor::getRHeight(540), 360);
    EXPECT_FLOAT_EQ(AppController_Velkor::getRWidth(AppController_Velkor::getMWidth(100)), 100);
}

TEST_F(Ui, AScalerGrowsWhileItsMarkerIsInsideTheCornerThenSwingsAroundIt) {
    GameObject* target = GameObject::Create("Target");
    GameObject* reference = GameObject::Create("Reference");
    reference->transform().SetPosition({10, 10, 0});
    GameObject* marker = GameObject::Create("Marker");
    marker->transform().SetParent(&target->transform());
    marker->transform().localPosition = {9, 9, 0};  // inside: below and left of the reference
    auto* scaler = marker->AddComponent<SettingUIScale1>();
    scaler->objectToScale = target;
    scaler->referenceObjectTransform = reference;
    scaler->scaleType = ScaleType::TopRight;
    world.StepFrames(5);
    EXPECT_NEAR(target->transform().localScale.value().x, 1.05f, 1e-4f);
    world.StepFrames(30);  // past the reference it shrinks, then grows again
    EXPECT_NEAR(target->transform().localScale.value().x, 10.0f / 9.0f, 0.02f);
    EXPECT_EQ(ScaleStep(ScaleType::BottomLeft, {1, 5, 0}, {1, 2, 0}), 0);  // a shared coordinate: left
}

TEST_F(Ui, ThePopupHidesFiveSecondsAfterEachShowingAndTheRatingStaysAboveEightyThree) {
    GameObject* popup = GameObject::Create("Popup");
    popup->AddComponent<WaitAndDisable2D>();
    world.Step(4.9);
    EXPECT_TRUE(popup->activeSelf());
    world.Step(0.2);
    EXPECT_FALSE(popup->activeSelf());
    // The second showing must count its five seconds from zero; time carried over from the first
    // would hide the popup early.
    popup->SetActive(true);
    world.Step(4.9);
    EXPECT_TRUE(popup->activeSelf());

    GameObject* stars = GameObject::Create("Stars");
    stars->SetActive(false);
    auto* rating = stars->AddComponent<RatingPngSetter>();
    rating->ratingImage = stars->AddComponent<Image>();
    // The fill is checked after each of 50 enablings, as one showing could meet the lower bound by
    // chance.
    for (int i = 0; i < 50; ++i) {
        stars->SetActive(true);
        EXPECT_GE(rating->ratingImage->fillAmount(), 0.83f);
        stars->SetActive(false);
    }
}

TEST_F(Ui, TheMatcherTakesItsParentsHeightAsItsWidthOnce) {
    GameObject* parent = Element("Parent");
    parent->GetComponent<RectTransform>()->sizeDelta = {500, 300};
    GameObject* child = GameObject::Create("Picture");
    child->transform().SetParent(&parent->transform());
    child->AddComponent<RectTransform>()->sizeDelta = {40, 80};
    child->AddComponent<Image>();
    child->AddComponent<HeightAndWidthMatcher>();
    world.StepFrames(1);
    // Only the width is replaced, by the parent's height of 300; the child keeps its own height of
    // 80.
    EXPECT_EQ(child->GetComponent<RectTransform>()->sizeDelta, Vector2(300, 80));
    parent->GetComponent<RectTransform>()->sizeDelta = {500, 100};
    world.StepFrames(2);
    // The parent is now 100 high, so a matcher that ran every frame would have narrowed the child
    // to 100.
    EXPECT_EQ(child->GetComponent<RectTransform>()->sizeDelta.x, 300);
}

}  // namespace
