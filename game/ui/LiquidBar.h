// A progress bar drawn by the liquid bar shader ("UI/LiquidBar") on its
// image: the shown fill eases towards the target fill in game time, and the
// component feeds the shader its geometry, colours and noise settings every
// frame. When the bar fills up it can play a two-phase dissolve (about a
// second each, game time) and start again from empty; target changes are
// ignored while it runs. The window draws the same material values that the
// headless model holds.
#pragma once

#include "engine/core/Registry.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <vector>

namespace korveld {

enum class Rotation { Right = 0, Left = 1, Up = 2, Down = 3 };
KORVELD_ENUM_NAMES(Rotation, {Rotation::Right, "Right"}, {Rotation::Left, "Left"}, {Rotation::Up, "Up"},
                   {Rotation::Down, "Down"})

class LiquidBar : public Component {
public:
    static constexpr const char* kShader = "UI/LiquidBar";

    MaterialPtr material;
    Ref<Image> mask;
    bool automaticTransitionEffect = false;
    float targetFillAmount = 0;   // 0..1
    float smoothness = 1;         // easing speed per second
    float currentFillAmount = 0;  // 0..1
    bool instanciatedMaterial = false;
    Color barColor{0.2f, 0.6f, 1, 1};
    Color backgroundColor{0.1f, 0.1f, 0.1f, 1};
    float resolution = 1;
    bool spherize = false;
    Rotation rotation = Rotation::Right;
    float insideNoiseScale = 25;
    float insideNoiseIntensity = 0.25f;
    float insideNoiseColorVariation = 50;
    float borderNoiseScale = 3;
    float borderDistortionAmount = 0.1f;
    float borderLightReactivity = 10;
    Vector2 pixelSize{0, 0}, ratio{0, 0};
    bool onTransition = false;

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

    void StartTransition();
    // Writes the geometry, colours and noise settings to the material.
    void UpdateMaterial();

    static void Describe(ComponentType<LiquidBar>& t);

private:
    Sequence Transition();
    SequenceHandle transition_;
};

// Sets several bars at once and shows the value as a whole percentage.
class LiquidBarExemple : public Component {
public:
    std::vector<Ref<LiquidBar>> bars;
    Ref<Text> amountText;

    void UpdateBarsValue(float value);

    static void Describe(ComponentType<LiquidBarExemple>& t) {
        t.Field("bars", &LiquidBarExemple::bars)
            .Field("amountText", &LiquidBarExemple::amountText)
            .Operation("UpdateBarsValue", &LiquidBarExemple::UpdateBarsValue);
    }
};

}  // namespace korveld
