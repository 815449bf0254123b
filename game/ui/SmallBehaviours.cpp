/*
 * Each behaviour hangs on one or two engine callbacks and shares no state with the others. Some
 * work every frame, others set a timer or a value when started or enabled.
 */
#include "game/ui/SmallBehaviours.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/RectTransform.h"

namespace korveld {

KORVELD_COMPONENT(RotatingUI);
KORVELD_COMPONENT(UVScrolling);
KORVELD_COMPONENT(WaitAndAnimate);
KORVELD_COMPONENT(WaitAndDisable2D);
KORVELD_COMPONENT(RatingPngSetter);
KORVELD_COMPONENT(HeightAndWidthMatcher);
KORVELD_COMPONENT(ChangeAnimatorSettingsInSplash);
KORVELD_COMPONENT(GameObjectSwitch);

// Not scaled by frame time: 0.1 turns 6 degrees a second at 60 frames per second.
void RotatingUI::Update() { transform().Rotate({0, 0, rotationSpeed}); }

void UVScrolling::Awake() {
    // Without a line renderer material stays null and Update does nothing.
    if (auto* line = gameObject().GetComponent<LineRenderer>()) material = line->material();
}

void UVScrolling::Update() {
    if (!material) return;
    const float dt = Time::deltaTime();
    material->SetMainTextureOffset(material->mainTextureOffset() + offsetSpeed * dt);
}

void WaitAndAnimate::Start() {
    InvokeRepeating(
        [this] {
            // Tested at every firing, since the animator may be gone or inactive by then. A
            // skipped trigger is not made up for; the next chance comes repeateTime later.
            if (_animator && _animator->gameObject().activeInHierarchy()) _animator->SetTrigger("Animate");
        },
        waitTime, repeateTime);
}

void WaitAndDisable2D::OnEnable() {
    Invoke(
        [this] {
            if (dontDestroy)
                gameObject().SetActive(false);
            else
                Destroy(&gameObject());
        },
        waitTime);
}

void RatingPngSetter::OnEnable() {
    if (ratingImage) ratingImage->SetFillAmount(Random::Range(0.83f, 1.0f));
}

void HeightAndWidthMatcher::Update() {
    if (isSetted) return;
    if (!_image) _image = gameObject().GetComponent<Image>();
    if (!_image) return;
    auto* rt = _image->gameObject().GetComponent<RectTransform>();
    // This is the parent of the component's own object, even when _image sits on another one.
    Transform* parent = transform().parent();
    auto* parentRect = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    // isSetted is still false here, so the next frame tries again until both rects exist.
    if (!rt || !parentRect) return;
    _image->preserveAspect = true;
    // The width spans nothing between the anchors here: sizeDelta is the size.
    rt->sizeDelta = {parentRect->size().y, rt->size().y};
    isSetted = true;
}

}  // namespace korveld
