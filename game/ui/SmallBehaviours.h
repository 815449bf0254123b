// Small independent UI and prop behaviours:
//   [SECTION] RotatingUI        turns its object about z by rotationSpeed degrees every frame
//   [SECTION] UVScrolling       scrolls its line renderer's texture in game time
//   [SECTION] WaitAndAnimate    sets the animator trigger "Animate" after a wait, then repeatedly
//   [SECTION] WaitAndDisable2D  hides (or destroys) its object waitTime seconds after each enabling
//   [SECTION] RatingPngSetter   a random star rating of 83 % to 100 % at each enabling
//   [SECTION] HeightAndWidthMatcher  once: the image takes its parent's height as its width
//   [SECTION] ChangeAnimatorSettingsInSplash  no behaviour
//   [SECTION] GameObjectSwitch  Show, Hide and Toggle of its own object, for buttons' event lists
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace korveld {

// [SECTION] RotatingUI
class RotatingUI : public Component {
public:
    float rotationSpeed = 0.1f;  // degrees per frame, so the speed follows the frame rate
    void Update() override;
    static void Describe(ComponentType<RotatingUI>& t) { t.Field("rotationSpeed", &RotatingUI::rotationSpeed); }
};

// [SECTION] UVScrolling
class UVScrolling : public Component {
public:
    Material* material = nullptr;  // the own line renderer's material, taken at creation
    Vector2 offsetSpeed{1, 1};     // texture units per second of game time
    void Awake() override;
    void Update() override;
    static void Describe(ComponentType<UVScrolling>& t) { t.Field("offsetSpeed", &UVScrolling::offsetSpeed); }
};

// [SECTION] WaitAndAnimate
class WaitAndAnimate : public Component {
public:
    Ref<Animator> _animator;
    float waitTime = 0, repeateTime = 1;  // seconds of game time
    void Start() override;
    static void Describe(ComponentType<WaitAndAnimate>& t) {
        t.Field("_animator", &WaitAndAnimate::_animator)
            .Field("waitTime", &WaitAndAnimate::waitTime)
            .Field("repeateTime", &WaitAndAnimate::repeateTime);
    }
};

// [SECTION] WaitAndDisable2D
class WaitAndDisable2D : public Component {
public:
    float waitTime = 5;       // seconds of game time
    bool dontDestroy = true;  // hide instead of destroying
    void OnEnable() override;
    static void Describe(ComponentType<WaitAndDisable2D>& t) {
        t.Field("waitTime", &WaitAndDisable2D::waitTime).Field("dontDestroy", &WaitAndDisable2D::dontDestroy);
    }
};

// [SECTION] RatingPngSetter
class RatingPngSetter : public Component {
public:
    Ref<Image> ratingImage;  // a filled image
    void OnEnable() override;
    static void Describe(ComponentType<RatingPngSetter>& t) { t.Field("ratingImage", &RatingPngSetter::ratingImage); }
};

// [SECTION] HeightAndWidthMatcher
class HeightAndWidthMatcher : public Component {
public:
    Ref<Image> _image;
    bool isSetted = false;
    void Update() override;
    static void Describe(ComponentType<HeightAndWidthMatcher>& t) { t.Field("_image", &HeightAndWidthMatcher::_image); }
};

// [SECTION] ChangeAnimatorSettingsInSplash
class ChangeAnimatorSettingsInSplash : public Component {};

// [SECTION] GameObjectSwitch
class GameObjectSwitch : public Component {
public:
    void Show() { gameObject().SetActive(true); }
    void Hide() { gameObject().SetActive(false); }
    void Toggle() { gameObject().SetActive(!gameObject().activeSelf()); }
    static void Describe(ComponentType<GameObjectSwitch>& t) {
        t.Operation("Show", &GameObjectSwitch::Show)
            .Operation("Hide", &GameObjectSwitch::Hide)
            .Operation("Toggle", &GameObjectSwitch::Toggle);
    }
};

}  // namespace korveld
