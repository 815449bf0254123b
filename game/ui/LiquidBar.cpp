/*
 * Shows a fill level by writing numbers to a material. Awake settles which material is used and
 * pushes the settings that stay put through UpdateMaterial. Update then writes just the two moving
 * values, the border reaction and the fill, once per frame. StartTransition raises onTransition
 * and starts the Transition sequence; while that flag is up Update stops easing and the sequence
 * decides the fill.
 */
#include "game/ui/LiquidBar.h"

#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace korveld {

KORVELD_COMPONENT(LiquidBar);
KORVELD_COMPONENT(LiquidBarExemple);

// mask, pixelSize, ratio and onTransition are not listed: the code below sets them while running.
void LiquidBar::Describe(ComponentType<LiquidBar>& t) {
    t.Field("material", &LiquidBar::material)
        .Field("automaticTransitionEffect", &LiquidBar::automaticTransitionEffect)
        .Field("targetFillAmount", &LiquidBar::targetFillAmount)
        .Field("smoothness", &LiquidBar::smoothness)
        .Field("currentFillAmount", &LiquidBar::currentFillAmount)
        .Field("instanciatedMaterial", &LiquidBar::instanciatedMaterial)
        .Field("barColor", &LiquidBar::barColor)
        .Field("backgroundColor", &LiquidBar::backgroundColor)
        .Field("resolution", &LiquidBar::resolution)
        .Field("spherize", &LiquidBar::spherize)
        .Field("rotation", &LiquidBar::rotation)
        .Field("insideNoiseScale", &LiquidBar::insideNoiseScale)
        .Field("insideNoiseIntensity", &LiquidBar::insideNoiseIntensity)
        .Field("insideNoiseColorVariation", &LiquidBar::insideNoiseColorVariation)
        .Field("borderNoiseScale", &LiquidBar::borderNoiseScale)
        .Field("borderDistortionAmount", &LiquidBar::borderDistortionAmount)
        .Field("borderLightReactivity", &LiquidBar::borderLightReactivity)
        .Operation("StartTransition", &LiquidBar::StartTransition);
}

void LiquidBar::Awake() {
    Image* image = gameObject().GetComponent<Image>();
    // Has to be set before UpdateMaterial runs, which measures the bar through mask.
    mask = image;
    // With the flag set the bar gets its own Material, so its fill does not show on other users of
    // the image's material. Without it the bar writes straight into the material the image already
    // holds.
    if (instanciatedMaterial) {
        material = std::make_shared<Material>(gameObject().name + " (LiquidBar)", kShader);
        UpdateMaterial();
        if (image) image->material = material;
    } else if (image) {
        // The image's material replaces whatever the material field held; the field's value
        // survives only when the object has no Image.
        material = image->material;
    }
    if (!material) {
        // A bar without a material would have nothing to write to.
        Log::Error("LiquidBar on \"" + gameObject().name + "\": its image has no material; giving it a private one");
        material = std::make_shared<Material>(gameObject().name + " (LiquidBar)", kShader);
        if (image) image->material = material;
    }
    UpdateMaterial();
}

// Update does not call this, so a colour, rotation or noise field changed after Awake reaches the
// shader only through another call.
void LiquidBar::UpdateMaterial() {
    if (!material) return;
    float degrees = 0;
    switch (rotation) {
        case Rotation::Right: degrees = 0; break;
        case Rotation::Left: degrees = 180; break;
        case Rotation::Up: degrees = 90; break;
        case Rotation::Down: degrees = 270; break;
    }
    material->SetFloat("_Rotation", degrees);
    // Stays zero when there is no image, or when the image has no RectTransform and no sprite size
    // is used.
    Vector2 size{0, 0};
    if (mask) {
        if (mask->preserveAspect && mask->sprite)
            size = mask->sprite.size();
        else if (const RectTransform* rt = mask->gameObject().GetComponent<RectTransform>())
            size = rt->size();
    }
    pixelSize = size * resolution;
    const float length = std::sqrt(pixelSize.x * pixelSize.x + pixelSize.y * pixelSize.y);
    // Without spherize, ratio is pixelSize scaled to length 1: 300 x 400 has length 500 and gives
    // (0.6, 0.8). The length test keeps a zero-sized bar from dividing by zero.
    ratio = spherize ? Vector2(1, 1) : length <= 0.00001f ? Vector2(0, 0) : pixelSize / length;
    material->SetVector("_PixelSize", {pixelSize.x, pixelSize.y, 0, 0});
    material->SetVector("_Ratio", {ratio.x, ratio.y, 0, 0});
    material->SetFloat("_BorderNoiseScale", borderNoiseScale);
    material->SetColor("_Color", barColor);
    material->SetFloat("_InsideNoiseScale", insideNoiseScale);
    material->SetFloat("_Spherize", spherize ? 1.0f : 0.0f);
    material->SetFloat("_InsideNoiseIntensity", insideNoiseIntensity);
    material->SetFloat("_BorderDistortionAmount", borderDistortionAmount);
    material->SetColor("_BackgroundColor", backgroundColor);
    material->SetFloat("_InsideNoiseRoundFactor", insideNoiseColorVariation);
}

void LiquidBar::Update() {
    // The threshold sits below 1 because easing covers a share of the gap each frame and may never
    // land exactly on the target. The flag check keeps a running dissolve from being restarted
    // every frame while the fill is held at 1.
    if (automaticTransitionEffect && currentFillAmount >= 0.99f && !onTransition) StartTransition();
    if (!material) return;
    // Uses the gap before this frame's easing step: a gap of 0.5 with borderLightReactivity 10
    // writes 5, and a bar at rest writes 0.
    material->SetFloat("_MovingAmount", borderLightReactivity * std::abs(currentFillAmount - targetFillAmount));
    // At smoothness 1 a 0.02 s frame closes 2 % of the gap, so 0 moves to 0.02 for a target of 1.
    // The clamp makes a long frame land on the target instead of overshooting it.
    if (!onTransition)
        currentFillAmount +=
            (targetFillAmount - currentFillAmount) * std::clamp(Time::deltaTime() * smoothness, 0.0f, 1.0f);
    material->SetFloat("_Amount", currentFillAmount);
}

void LiquidBar::StartTransition() {
    onTransition = true;
    currentFillAmount = 1;
    // An earlier run is stopped first, otherwise two sequences would write the same dissolve
    // values and the older one would clear onTransition too early.
    StopSequence(transition_);
    transition_ = StartSequence(Transition());
}

// Runs the two shader values one after the other, each from near 0 up to 1. A target set during
// the first phase is overwritten with 0 at its end; one set during the second is kept, and Update
// eases towards it once the flag drops.
Sequence LiquidBar::Transition() {
    static constexpr const char* kPhases[] = {"_DissolveTransition", "_DissolveAmount"};
    for (int phase = 0; phase < 2; ++phase) {
        float t = 0;
        while (t < 1) {
            // Time is added before the write, so the last value can pass 1: frames of 0.3 s write
            // 0.3, 0.6, 0.9 and 1.2.
            t += Time::deltaTime();
            if (material) material->SetFloat(kPhases[phase], t);
            co_await NextFrame();
        }
        // Between the two phases the bar empties and forgets its target.
        if (phase == 0) currentFillAmount = targetFillAmount = 0;
    }
    // Both values ended at 1 or more and go back to 0 before Update takes the fill over again.
    if (material) {
        material->SetFloat("_DissolveTransition", 0);
        material->SetFloat("_DissolveAmount", 0);
    }
    onTransition = false;
}

// Quitting in the middle of a dissolve would otherwise leave its values on the material, which may
// be the image's own.
void LiquidBar::OnApplicationQuit() {
    if (!material) return;
    material->SetFloat("_DissolveTransition", 0);
    material->SetFloat("_DissolveAmount", 0);
}

// Only the targets change here, so the bars ease while the text jumps at once: 0.456 shows 46. The
// value is not clamped.
void LiquidBarExemple::UpdateBarsValue(float value) {
    for (const Ref<LiquidBar>& bar : bars)
        if (bar) bar->targetFillAmount = value;
    // Halves go to the even neighbour: 0.125 shows 12.
    if (amountText) amountText->text = std::to_string(static_cast<long long>(std::nearbyint(value * 100.0)));
}

}  // namespace korveld
